/*
 * A draggable message box sized to its text, with an optional seconds countdown driven by a
 * repeating one-second timer. Init loads the background and font and binds the timer, and must
 * precede Show, which measures the text with that font. Each tick of OnTimer lowers seconds_ and
 * repaints; at zero it ends any drag, hides and stops the timer.
 */
#include "dialogs/PromptLayer.h"

#include "clan/Canvas.h"
#include "dialogs/DialogResources.h"
#include "ui/DrawHelpers.h"

#include <algorithm>

namespace {

const char* const kClassName = "PromptLayer";
const char* const kTypeName = "DragComponent";
const char* const kBackImage = "prompt_back";
const char* const kTypeface = "黑体";
const int kFontHeight = 16;
const int kFontWeight = 800;
const unsigned kTickMs = 1000;
const int kExtraWidth = 200;
const int kExtraHeight = 100;
const int kTextMargin = 15;
const int kSecondsRight = 20;  // from the right edge
const int kSecondsBottom = 15; // from the bottom edge
const int kAlignCentre = 4;
const int kAlignBottomRight = 8;

} // namespace

PromptLayer::PromptLayer(clan::GUIComponent* parent) : DragComponent(parent, kTypeName) {}

PromptLayer* PromptLayer::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<PromptLayer>(reference, id, kClassName);
}

void PromptLayer::Init() {
    back_ = GetDialogResources().GetImage(kBackImage);
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    clan::FontDescription desc;
    desc.typeface = kTypeface;
    desc.height = kFontHeight;
    desc.weight = kFontWeight;
    text_font_ = clan::Font(desc);
    timer_.func_expired().set([this] { OnTimer(); });
}

void PromptLayer::Show(const std::string& text, int32_t seconds) {
    seconds_ = seconds;
    message_text_ = text;
    if (seconds != kUntilClosed)
        timer_.start(kTickMs, true);
    else
        timer_.stop(); // an earlier timed prompt must not hide this one

    const clan::Size text_size = text_font_.get_text_size(text);
    // For 300 x 20 text the box is 500 x 120, and with a 400 x 300 background it is 500 x 300.
    int width = text_size.width + kExtraWidth;
    int height = text_size.height + kExtraHeight;
    if (!back_.is_null()) {
        width = std::max(width, back_.get_width());
        height = std::max(height, back_.get_height());
    }
    const clan::Rect old = get_geometry();
    set_geometry(clan::Rect(old.get_top_left(), clan::Size(width, height)));
    // Re-centres on the old centre, so a resize grows or shrinks the box evenly on every side.
    move_to(old.get_center(), kAlignCentre);
    request_repaint();
}

void PromptLayer::SetFont(const clan::Font& font) {
    text_font_ = font;
    request_repaint();
}

void PromptLayer::OnTimer() {
    --seconds_;
    if (seconds_ > 0) {
        request_repaint();
        return;
    }
    // A drag in progress is ended before the layer hides, so none is left open while it is hidden.
    EndDrag();
    set_visible(false);
    timer_.stop();
    seconds_ = 0;
}

void PromptLayer::EndDrag() {
    if (!is_dragging()) return;
    // The drag base ends a drag on any release it sees.
    clan::GUIMessage release;
    release.type = clan::GUIMessage::input;
    release.input_event.type = clan::InputEvent::released;
    release.input_event.device = clan::InputEvent::pointer;
    release.input_event.id = clan::mouse_left;
    DragComponent::on_input(release);
}

void PromptLayer::on_input(clan::GUIMessage& msg) {
    // A close request goes only to func_close_; the drag base never sees it.
    if (msg.type == clan::GUIMessage::close) {
        func_close_.invoke();
        return;
    }
    DragComponent::on_input(msg);
}

void PromptLayer::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (!back_.is_null()) DrawImage9Slice(canvas, back_, get_size_rect());
    // Text is clipped to a 15-pixel inset: for a 500 x 300 box, the rect from (15, 15) to (485,
    // 285).
    const clan::Rect client(kTextMargin, kTextMargin, get_width() - kTextMargin, get_height() - kTextMargin);
    canvas.push_cliprect(client);
    DrawTextInRect(canvas, text_font_, message_text_, client, kAlignCentre, clan::Color::white());
    canvas.pop_cliprect();
    // Only a running count shows, so kUntilClosed (-1) and a finished count of 0 draw no digits.
    // The number sits bottom-right, 20 and 15 pixels in from the edges.
    if (seconds_ >= 1)
        DrawTextAt(canvas, text_font_, std::to_string(seconds_), get_width() - kSecondsRight,
                   get_height() - kSecondsBottom, kAlignBottomRight, clan::Color::white());
}
