#pragma once
#include "clan/Callback.h"
#include "clan/Font.h"
#include "clan/Image.h"
#include "clan/Timer.h"
#include "ui/DragComponent.h"

#include <cstdint>
#include <string>

// The frame's draggable message box: a stretched background, a centred text
// and, while it counts down, the seconds left in the bottom-right corner. It
// hides itself when the count runs out. Dragged from anywhere.
class PromptLayer : public DragComponent {
public:
    // Seconds for a prompt shown until something hides it.
    static constexpr int32_t kUntilClosed = -1;

    explicit PromptLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find PromptLayer named item: %1".
    static PromptLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    void on_input(clan::GUIMessage& msg) override;
    void on_render(clan::Canvas& canvas, const clan::Rect& clip) override;
    bool is_drag_area(int, int) override { return true; }

    // The background (the layer takes its size), the font, the timer.
    virtual void Init();
    // Takes the text (UTF-8) and the seconds, counting down unless they are
    // kUntilClosed; sized to the text plus 200 x 100, at least the background,
    // around the old centre. The caller makes the layer visible.
    virtual void Show(const std::string& text, int32_t seconds);
    // The size is recomputed at the next Show.
    virtual void SetFont(const clan::Font& font);
    virtual void OnTimer();

    const std::string& GetText() const { return message_text_; }
    int32_t GetSeconds() const { return seconds_; }
    const clan::Font& GetFont() const { return text_font_; }

    // Called when the GUI asks the layer to close; bound by the frame view.
    clan::Callback<void()>& func_close() { return func_close_; }

private:
    void EndDrag();

    clan::Image back_;
    std::string message_text_;
    int32_t seconds_ = 0;
    clan::Timer timer_;
    clan::Font text_font_;
    clan::Callback<void()> func_close_;
};
