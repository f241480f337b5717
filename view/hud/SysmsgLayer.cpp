/*
 * Shows system messages as a stack that rises in the strip, listed oldest first. AddMessage
 * measures the text, puts it on the bottom edge of area_, and Arrange pushes older texts up so
 * that none overlap. Update runs down each message's hold time, then lifts it at its own speed and
 * sets its alpha from how high its bottom edge is. A message is removed once it lies fully above
 * the area. Init must run after the strip has its size, and before messages are added.
 */
#include "view/hud/SysmsgLayer.h"

#include "clan/Canvas.h"
#include "ui/DrawHelpers.h"

#include <algorithm>

namespace {
const char* const kTypeface = "粗体";
const int kFontHeight = 22;
const int kFontWeight = 800;
const int kTopCentre = 1;
const clan::Color kTextColor(255, 200, 0);
} // namespace

SysmsgLayer::SysmsgLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent, "SysmsgLayer")
{
    // Clicks go through to the table beneath.
    set_accept_input_msg(false);
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { on_render(canvas, clip); });
}

SysmsgLayer* SysmsgLayer::get_named_item(clan::GUIComponent* reference, const std::string& id)
{
    return clan::get_named_item_as<SysmsgLayer>(reference, id, "SysmsgLayer");
}

void SysmsgLayer::Init()
{
    // The strip is measured here only once, so resizing it later does not move the area.
    area_ = clan::Rect(0, 0, get_width(), get_height());
    clan::FontDescription desc;
    desc.typeface = kTypeface;
    desc.height = kFontHeight;
    desc.weight = kFontWeight;
    // Builds the font for the canvas when the component belongs to a GUI manager, and without one
    // otherwise.
    font_ = get_gui_manager() ? clan::Font(get_canvas(), desc) : clan::Font(desc);
}

float SysmsgLayer::AlphaAt(float bottom) const
{
    // A strip without height has nothing to fade across.
    if (get_height() <= 0)
        return 255;
    // Alpha follows where the bottom edge sits in the strip. With height 100, a bottom edge at 50
    // gives 127.5, and a text at the foot stays opaque.
    return std::clamp(bottom / float(get_height()) * 255.0f, 0.0f, 255.0f);
}

void SysmsgLayer::AddMessage(const std::string& text)
{
    Message m;
    m.text = text;
    m.alpha = 255;
    m.holdMs = kHoldMs;
    m.speed = scrollSpeed_;
    // With no font the text height counts as zero, and only the padding remains.
    const int textHeight = font_.is_null() ? 0
                           : get_gui_manager() ? font_.get_text_size(get_canvas(), text).height
                                               : font_.get_text_size(text).height;
    m.height = textHeight + kLinePadding;
    // With area bottom 100 and text 22 high, the height is 32 and y is 68.
    m.y = float(area_.bottom - m.height);
    messages_.push_back(m);
    Arrange();
    set_visible(true);
    request_repaint();
}

// Walks from the newest message back toward the oldest, so one push can travel up the whole stack.
void SysmsgLayer::Arrange()
{
    if (messages_.size() >= 2) {
        for (auto newer = messages_.rbegin(); std::next(newer) != messages_.rend(); ++newer) {
            Message& older = *std::next(newer);
            // If the newer text reaches into the older one, the older moves up to sit just on it.
            // With the newer at y 68 and the older 32 high, the older goes to 36.
            if (newer->y <= older.y + older.height)
                older.y = newer->y - older.height;
            // Once the older text has started rising, the newer text's alpha is refreshed for its
            // pushed position.
            if (older.holdMs <= 0)
                newer->alpha = AlphaAt(newer->y + newer->height);
        }
    }
    request_repaint();
}

void SysmsgLayer::Update(int ms)
{
    if (messages_.empty()) {
        set_visible(false);
        return;
    }
    for (auto it = messages_.begin(); it != messages_.end();) {
        it->holdMs -= ms;
        if (it->holdMs <= 0) {
            // The speed was taken when the message was added, so SetScrollSpeed changes only later
            // messages.
            it->y -= float(it->speed) * float(ms) / 1000.0f;
            it->alpha = AlphaAt(it->y + it->height);
        }
        // A message is dropped only when its bottom edge has passed the top of the area.
        if (float(area_.top) > it->y + it->height)
            it = messages_.erase(it);
        else
            ++it;
    }
    request_repaint();
}

void SysmsgLayer::on_render(clan::Canvas& canvas, const clan::Rect&)
{
    if (messages_.empty())
        return;
    canvas.push_cliprect(get_size_rect());
    const int cx = get_width() / 2;
    for (const Message& m : messages_) {
        // The alpha is cut to one byte for the colour channel.
        const int a = int(m.alpha) & 0xFF;
        const int y = int(m.y);
        const clan::Color shadow(0, 0, 0, a);
        // Two black copies, one pixel down-right and one up-left, outline the yellow text.
        DrawTextAt(canvas, font_, m.text, cx + 1, y + 1, kTopCentre, shadow);
        DrawTextAt(canvas, font_, m.text, cx - 1, y - 1, kTopCentre, shadow);
        DrawTextAt(canvas, font_, m.text, cx, y, kTopCentre, clan::Color(kTextColor.r, kTextColor.g, kTextColor.b, a));
    }
    canvas.pop_cliprect();
}
