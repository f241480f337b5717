#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// One choice of a group (type name "radiobutton"). The group is every radio
// button of the same parent with the same group name; selecting one clears
// the others. A left click or Space selects it, the arrow keys select the
// previous or next one of the group.
//
//   layout attribute | meaning
//   text             | caption
//   group            | group name (empty: the parent's unnamed group)
//   selected         | "true" selects it
class RadioButton : public GUIComponent {
public:
    explicit RadioButton(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find RadioButton named item: %1".
    static RadioButton* get_named_item(GUIComponent* reference, const std::string& id);

    void set_text(const std::string& text);
    const std::string& get_text() const { return text_; }
    void set_group_name(const std::string& name);
    const std::string& get_group_name() const { return group_; }
    bool is_selected() const { return selected_; }
    // Selecting clears the rest of the group; fires no callback (only the user's choices do).
    void set_selected(bool selected);
    // The selected button of this one's group, or null.
    RadioButton* get_selected_in_group() const;
    // The group in child order, this one included.
    std::vector<RadioButton*> get_group() const;

    float get_preferred_content_width() const override;
    float get_preferred_content_height(float width) const override;

    Callback<void()>& func_selected() { return func_selected_; }
    Callback<void()>& func_unselected() { return func_unselected_; }
    // On every button of the group when the user changes its choice.
    Callback<void()>& func_group_selection_changed() { return func_group_selection_changed_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    void user_select();

    std::string text_;
    std::string group_;
    bool selected_ = false;
    bool pressed_ = false;
    Callback<void()> func_selected_;
    Callback<void()> func_unselected_;
    Callback<void()> func_group_selection_changed_;
};

} // namespace clan
