/*
 * Shows a treasure chest with a count-down under it. When the count-down ends, the chest hops and
 * wobbles until it is opened. SetTime starts the count, and Update counts it down; at zero it sets
 * ready_ and starts a repeating scale sequence through the ActionManager. Update also moves the
 * chest through hop phases that add lift to hopOffset_ each frame, and the pause at the end of
 * each wobble pass arms the next hop. While the chest is ready, a left press is consumed and the
 * release calls func_clicked. PlayOpenAnimation replaces the loop with one squash and ends the
 * ready state.
 */
#include "view/hud/TreasureBox.h"

#include "base/IntClamp.h"
#include "clan/Canvas.h"
#include "clan/StringFormat.h"
#include "scene/SceneResources.h"
#include "ui/ActionManager.h"
#include "ui/Action_Repeat.h"
#include "ui/Action_Scale.h"
#include "ui/Action_Sequence.h"

#include <memory>

namespace {
const char* const kTypeface = "黑体";
const int kFontHeight = 20;
const int kFontWeight = 2000;
const char* const kChestSprite = "treasure_box";
const char* const kCountDownBack = "treasure_count_down_bg";
const char* const kTitleImage = "treasure_chinese";
const clan::Point kCountDownBackAt(0, 85);
const int kChestX = 46;
const int kChestY = 45;
const clan::Point kTitleAt(3, 62);
const clan::Point kTimeAt(29, 108);
const int16_t kForever = -1;

// One hop phase: how long (in hop units) and how the chest is lifted per step.
struct HopPhase {
    float untilUnits;
    float lift;
};
// Each phase ends at a total count of hop units, 5, 10, 14, 17 and 20, and so lasts 5, 5, 4, 3 and
// 3 units, the same lengths as the wobble's scale steps. The lift alternates up and down.
const HopPhase kHopPhases[] = {{5, 18.77f}, {10, -21.77f}, {14, 10}, {17, -9}, {20, 2}};
// Must equal the number of phases above, because Update indexes the table by hopState_ - 1.
const int32_t kPhaseCount = 5;

using ScaleSprite = Action_Scale<clan::Sprite*>;

// The duration is units times unitMs, truncated to whole milliseconds.
std::shared_ptr<ScaleSprite> Scale(clan::Sprite* sprite, float units, float unitMs, clan::Pointf from, clan::Pointf to)
{
    auto a = std::make_shared<ScaleSprite>();
    a->init(uint32_t(units * unitMs), sprite, from, to);
    return a;
}

// Values under 10 get a leading zero, so 5 gives "05" and 12 gives "12".
std::string TwoDigits(int32_t v) { return clan::string_format(v > 9 ? "%1" : "0%1", v); }
} // namespace

TreasureBox::TreasureBox(clan::GUIComponent* parent) : clan::GUIComponent(parent, "component")
{
    clan::FontDescription desc;
    desc.typeface = kTypeface;
    desc.height = kFontHeight;
    desc.weight = kFontWeight;
    font_ = get_gui_manager() ? clan::Font(get_canvas(), desc) : clan::Font(desc);
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { Render(canvas, clip); });
    func_process_message().set([this](clan::GUIMessage& msg) { OnMessage(msg); });
}

TreasureBox::~TreasureBox() = default;

void TreasureBox::Init()
{
    const clan::Point at = get_geometry().get_top_left();
    // The box takes its fixed size and keeps its top-left corner.
    set_geometry(clan::Rect(at, clan::Size(kWidth, kHeight)));
    chest_ = GetSceneResources().GetSprite(kChestSprite);
    countDownBack_ = GetSceneResources().GetImage(kCountDownBack);
    title_ = GetSceneResources().GetImage(kTitleImage);
    if (!chest_.is_null())
        chest_.set_frame(0);
    // The hop starts at its first phase.
    hopState_ = 1;
}

void TreasureBox::SetTime(int32_t ms)
{
    if (ms < 0)
        return;
    remaining_ = RoundUpToShownSecond(ms);
    ready_ = false;
    set_visible(true);
    request_repaint();
}

void TreasureBox::StartReadyAnimation()
{
    // Any running animation is dropped first, so restarting never stacks two loops.
    ActionManager::remove_all_actions_from_target(this);
    const float u = hopUnit_;
    auto pause = std::make_shared<ActionInterval>();
    pause->init_with_duration(uint32_t(100 * u));
    // Arms the hop when the pause ends. The first wobble pass therefore plays without a hop, and
    // each later hop starts with the next pass.
    pause->func_done.set([this] { hopArmed_ = true; });
    auto wobble = std::make_shared<Action_Sequence>();
    wobble->init(Scale(&chest_, 5, u, {1, 1}, {0.95f, 1.1f}), Scale(&chest_, 5, u, {0.95f, 1.1f}, {1.05f, 0.85f}),
                 Scale(&chest_, 4, u, {1.05f, 0.85f}, {0.97f, 1.05f}), Scale(&chest_, 3, u, {0.97f, 1.05f}, {1.03f, 0.95f}),
                 Scale(&chest_, 3, u, {1.03f, 0.95f}, {1, 1}), pause);
    auto loop = std::make_shared<Action_Repeat>();
    // Repeats without end until StopAnimations or PlayOpenAnimation removes it.
    loop->init(wobble, kForever);
    ActionManager::add_action(this, loop, false);
}

void TreasureBox::Update(int ms)
{
    if (remaining_ > 0) {
        remaining_ -= ms;
        // The chest becomes ready only on the frame when the count reaches zero, and the loop
        // starts once.
        if (remaining_ < 1) {
            remaining_ = 0;
            ready_ = true;
            StartReadyAnimation();
        }
        request_repaint();
    }
    if (!ready_)
        return;
    hopClock_ += float(ms);
    // Until the hop is armed, each frame rewinds it, so the hop clock starts from zero when arming
    // happens.
    if (!hopArmed_)
        hopState_ = kRewind;
    // The lift for this frame is each phase's lift times ms times hopSpeed_/1000.
    const float v = float(ms) * hopSpeed_ / 1000.0f;
    // A phase adds lift until the hop clock passes its end. After the last phase the hop rewinds
    // to rest and waits to be armed again.
    if (hopState_ >= 1 && hopState_ <= kPhaseCount) {
        const HopPhase& phase = kHopPhases[hopState_ - 1];
        if (hopClock_ < phase.untilUnits * hopUnit_)
            hopOffset_ += phase.lift * v;
        else
            hopState_ = hopState_ == kPhaseCount ? kRewind : hopState_ + 1;
    } else if (hopState_ == kRewind) {
        hopOffset_ = 0;
        hopState_ = 1;
        hopClock_ = 0;
        hopArmed_ = false;
    }
    request_repaint();
}

void TreasureBox::PlayOpenAnimation()
{
    ActionManager::remove_all_actions_from_target(this);
    const float u = hopUnit_;
    auto open = std::make_shared<Action_Sequence>();
    open->init(Scale(&chest_, 5, u, {1, 1}, {1.2f, 0.7f}), Scale(&chest_, 5, u, {1.2f, 0.7f}, {0.8f, 1.3f}),
               Scale(&chest_, 4, u, {0.8f, 1.3f}, {1, 1}));
    ActionManager::add_action(this, open, false);
    ready_ = false;
    // The hop and the scale are cleared at once, so the squash starts from rest.
    hopOffset_ = 0;
    if (!chest_.is_null())
        chest_.set_scale(1, 1);
}

void TreasureBox::StopAnimations() { ActionManager::remove_all_actions_from_target(this); }

std::string TreasureBox::GetTimeText() const
{
    // 75,500 ms gives "01:15".
    const int32_t minutes = remaining_ / 60000;
    const int32_t seconds = (remaining_ % 60000) / 1000;
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

void TreasureBox::Render(clan::Canvas& canvas, const clan::Rect&)
{
    if (!countDownBack_.is_null())
        countDownBack_.draw(canvas, kCountDownBackAt.x, kCountDownBackAt.y);
    if (!chest_.is_null())
        chest_.draw(canvas, float(kChestX), float(int(float(kChestY) - hopOffset_ + 0.5f)));
    if (!title_.is_null())
        title_.draw(canvas, kTitleAt.x, kTitleAt.y);
    if (!font_.is_null())
        font_.draw_text(canvas, float(kTimeAt.x), float(kTimeAt.y), GetTimeText(), clan::Colorf::white());
}

void TreasureBox::OnMessage(clan::GUIMessage& msg)
{
    // Input is ignored until the chest is ready and showing.
    if (!ready_ || !is_visible() || msg.type != clan::GUIMessage::input)
        return;
    const clan::InputEvent& e = msg.input_event;
    if (e.id != clan::mouse_left)
        return;
    // The press is consumed and the release calls func_clicked. A release does not check that a
    // press came first.
    if (e.type == clan::InputEvent::pressed)
        msg.set_consumed();
    else if (e.type == clan::InputEvent::released)
        func_clicked.invoke();
}
