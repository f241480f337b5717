#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// One line of themed text (type name "label").
//
//   layout attribute | meaning
//   text             | the text
class Label : public GUIComponent {
public:
    enum Alignment { align_left, align_center, align_right, align_justify };

    explicit Label(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find Label named item: %1".
    static Label* get_named_item(GUIComponent* reference, const std::string& id);

    void set_text(const std::string& text);
    const std::string& get_text() const { return text_; }
    void set_alignment(Alignment alignment);
    Alignment get_alignment() const { return alignment_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);

    std::string text_;
    Alignment alignment_ = align_left;
};

} // namespace clan
