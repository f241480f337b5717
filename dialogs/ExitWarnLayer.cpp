/*
 * Counts a warning down from the seconds given to Start, one tick per second on a repeating timer,
 * and draws the remaining seconds as digits over the back picture. At zero the timer stops,
 * FuncTimeout runs and the layer hides. If the layer is hidden from outside, the next tick stops
 * the timer without counting.
 */
#include "dialogs/ExitWarnLayer.h"

#include "dialogs/DialogResources.h"
#include "ui/DrawHelpers.h"

#include <algorithm>

namespace {
const char* const kClassName = "ExitWarnLayer";
const char* const kBackImage = "exitwarn_back";
const char* const kDigitsImage = "exitwarn_number";
const unsigned kTickMs = 1000;
const clan::Point kNumberAt(165, 110);
const int kAlignTopCentre = 1;
} // namespace

ExitWarnLayer::ExitWarnLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent) {
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) { Render(canvas); });
    // The layer takes the digit strip's size, but its picture and number lie below that.
    set_clip_to_size(false);
}

ExitWarnLayer* ExitWarnLayer::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<ExitWarnLayer>(reference, id, kClassName);
}

void ExitWarnLayer::Init() {
    const DialogResources& res = GetDialogResources();
    back_ = res.GetImage(kBackImage);
    digits_ = res.GetImage(kDigitsImage);
    // Covers both pictures: sized to the digit strip alone, the layer would
    // clip away the number it draws at y 110.
    clan::Size size;
    // Each dimension takes the larger of the two pictures. If neither picture loaded, the geometry
    // is left unchanged.
    for (const clan::Image* image : {&back_, &digits_}) {
        if (image->is_null()) continue;
        size.width = std::max(size.width, image->get_width());
        size.height = std::max(size.height, image->get_height());
    }
    if (size.width > 0) set_geometry(clan::Rect(get_geometry().get_top_left(), size));
    timer_.func_expired().set([this] { OnTimer(); });
}

void ExitWarnLayer::Start(int32_t seconds) {
    if (seconds <= 0) return;
    seconds_ = seconds;
    timer_.start(kTickMs, true);
    set_visible(true);
}

void ExitWarnLayer::OnTimer() {
    if (!is_visible()) {
        timer_.stop();
        return;
    }
    // For example, after Start(3) the ticks show 2 and then 1, and the third tick reaches 0 and
    // ends the count.
    --seconds_;
    if (seconds_ <= 0) {
        timer_.stop();
        // The timeout handler may destroy this layer, so the lifetime token is checked before the
        // layer hides itself or repaints.
        const std::weak_ptr<void> alive = get_lifetime();
        func_timeout_.invoke();
        if (alive.expired()) return;
        set_visible(false);
    }
    request_repaint();
}

void ExitWarnLayer::Render(clan::Canvas& canvas) {
    if (!back_.is_null()) back_.draw(canvas, 0, 0);
    if (!digits_.is_null()) DrawNumber(canvas, digits_, seconds_, kNumberAt.x, kNumberAt.y, kAlignTopCentre, false);
}
