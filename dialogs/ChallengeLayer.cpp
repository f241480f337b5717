/*
 * Shows the result of a challenge round. Init loads two pictures and the layout's buttons and four
 * result pictures, and the setters store scores, ranks, counts and fee data. Refresh turns that
 * data into which result picture shows, whether rechallenge is enabled and which rechallenge text
 * is used. Render draws the stored numbers and text on top of the window's own drawing, and
 * OnMessage closes the window on Esc after the window's own handling. Rechallenge and leave clicks
 * are passed on only through SigRechallenge and SigExitChallenge.
 */
#include "dialogs/ChallengeLayer.h"

#include "base/StringHelper.h"
#include "clan/Canvas.h"
#include "clan/ImageView.h"
#include "clan/StringFormat.h"
#include "dialogs/DialogResources.h"
#include "ui/DrawHelpers.h"
#include "ui/ImageButton.h"

#include <sstream>
#include <vector>

namespace {

const char* const kClassName = "ChallengeLayer";
const char* const kLayoutFile = "challenge_layer.xml";

const char* const kTypeface = "黑体";
const int kFontWeight = 800;
const int kLargeHeight = 20;
const int kSmallHeight = 18;
const clan::Color kYellow(255, 255, 0);
const clan::Color kBrown(183, 124, 22);
const int kAlignTopLeft = 0;
const int kAlignCentre = 4;

const clan::Point kResultAt(25, 55);
const clan::Point kInfoAt(25, 195);
const clan::Point kBestScoreAt(295, 56);
const clan::Point kScoreAt(220, 100);
const clan::Point kRankAt(410, 100);
const clan::Point kRechallengeAt(270, 265);
const clan::Point kFeeAt(250, 254);
const clan::Point kItemNameAt(305, 246);
const clan::Point kTimesLeftAt(223, 276);

// Two lines each; the blanks leave room for the numbers drawn over them.
const char* const kNoTimesLeftText =
    "感谢您的参与，您已用完所有挑战次数\n等待倒计时结束之后再点击\"系统消息\"或\"赛事助手\"查看";
// Render draws the fee and the remaining count at kFeeAt and kTimesLeftAt, so these points and the
// blanks in both fee texts have to move together.
const char* const kGoldEggFeeText = "重新挑战需要缴纳       金蛋\n您剩余挑战次数     次(最高挑战记录将被保留)";
const char* const kItemFeeText = "重新挑战需要消耗       个\n您剩余挑战次数     次(最高挑战记录将被保留)";

clan::Font MakeFont(int height) {
    clan::FontDescription desc;
    desc.typeface = kTypeface;
    desc.height = height;
    desc.weight = kFontWeight;
    return clan::Font(desc);
}

// The text's lines, each centred on x, the block centred on y.
void DrawLinesCentred(clan::Canvas& canvas, const clan::Font& font, const std::string& text, clan::Point at,
                      const clan::Color& color) {
    if (font.is_null() || text.empty()) return;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const int line_height = font.get_height();
    // The block starts half its height above y. For example, two lines with a font height of 18 at
    // y 265 start at 247, and the line centres fall at 256 and 274.
    int top = at.y - int(lines.size()) * line_height / 2;
    for (const std::string& line : lines) {
        DrawTextAt(canvas, font, line, at.x, top + line_height / 2, kAlignCentre, color);
        top += line_height;
    }
}

} // namespace

ChallengeLayer::ChallengeLayer(clan::GUIComponent* parent) : clan::Window(parent) {
    set_id(kClassName);
    // The window's own render and message handlers are kept before they are replaced, so Render
    // and OnMessage can call them first and the window still draws and handles its messages.
    window_render_ = func_render();
    window_message_ = func_process_message();
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { Render(canvas, clip); });
    func_process_message().set([this](clan::GUIMessage& msg) { OnMessage(msg); });
    // This gives "0/0" before any rank arrives.
    RebuildRankText();
}

ChallengeLayer* ChallengeLayer::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<ChallengeLayer>(reference, id, kClassName);
}

void ChallengeLayer::Init() {
    const DialogResources& res = GetDialogResources();
    result_image_ = res.GetImage("challenge_result");
    info_image_ = res.GetImage("rechallenge_info");
    create_components(res.LayoutPath(kLayoutFile));

    btn_close_ = ImageButton::get_named_item(this, "challenge_btn_close");
    btn_rechallenge_ = ImageButton::get_named_item(this, "btn_rechallenge");
    btn_exit_ = ImageButton::get_named_item(this, "btn_exit_challenge");
    break_record_ = clan::ImageView::get_named_item(this, "challenge_break_record");
    first_success_ = clan::ImageView::get_named_item(this, "first_challenge_success");
    first_fail_ = clan::ImageView::get_named_item(this, "first_challenge_fail");
    failed_ = clan::ImageView::get_named_item(this, "challenge_failed");
    // All four result pictures start hidden; Refresh shows at most one of them.
    for (clan::ImageView* picture : {break_record_, first_success_, first_fail_, failed_}) picture->set_visible(false);
    btn_close_->set_visible(false);

    btn_close_->func_clicked.set([this] { Close(); });
    btn_exit_->func_clicked.set([this] { OnExitChallenge(); });
    btn_rechallenge_->func_clicked.set([this] { OnRechallenge(); });
    large_font_ = MakeFont(kLargeHeight);
    small_font_ = MakeFont(kSmallHeight);
}

void ChallengeLayer::Close() {
    for (clan::ImageView* picture : {break_record_, first_success_, first_fail_, failed_})
        if (picture) picture->set_visible(false);
    set_visible(false);
}

void ChallengeLayer::OnExitChallenge() { SigExitChallenge.invoke(); }

void ChallengeLayer::OnRechallenge() { SigRechallenge.invoke(); }

void ChallengeLayer::SetBestScore(int32_t score) {
    best_score_ = score;
    request_repaint();
}

void ChallengeLayer::SetScore(int32_t score) {
    score_ = score;
    request_repaint();
}

void ChallengeLayer::SetLastBestScore(int32_t score) {
    last_best_score_ = score;
    request_repaint();
}

void ChallengeLayer::SetFeeValue(int32_t value) {
    fee_value_ = value;
    request_repaint();
}

void ChallengeLayer::SetFreeChallengeTimes(int32_t count) {
    free_times_ = count;
    request_repaint();
}

void ChallengeLayer::SetChallengeTimes(int32_t count) {
    challenge_times_ = count < 0 ? 0 : count;
    request_repaint();
}

void ChallengeLayer::SetPayChallengeTimes(int32_t count) {
    pay_times_ = count < 0 ? 0 : count;
    request_repaint();
}

void ChallengeLayer::SetUsedFreeTimes(int32_t count) {
    used_free_times_ = count < 0 ? 0 : count;
    request_repaint();
}

void ChallengeLayer::SetUsedPayTimes(int32_t count) {
    used_pay_times_ = count < 0 ? 0 : count;
    request_repaint();
}

void ChallengeLayer::SetRank(int32_t rank) {
    // The comparison is unsigned, so a negative rank reads as huge and is refused. rank_total_
    // starts at 0, so only rank 0 passes until a total is set: SetRankTotal(100) followed by
    // SetRank(5) gives "5/100".
    if (uint32_t(rank) > uint32_t(rank_total_)) return;
    rank_ = rank;
    RebuildRankText();
    request_repaint();
}

void ChallengeLayer::SetRankTotal(int32_t total) {
    // A total below the current rank is refused, and so is 0; this check is unsigned as well.
    if (total == 0 || uint32_t(total) < uint32_t(rank_)) return;
    rank_total_ = total;
    RebuildRankText();
    request_repaint();
}

void ChallengeLayer::RebuildRankText() { rank_text_ = clan::string_format("%1/%2", rank_, rank_total_); }

void ChallengeLayer::Refresh() {
    for (clan::ImageView* picture : {break_record_, first_success_, first_fail_, failed_})
        if (picture) picture->set_visible(false);
    if (btn_rechallenge_) btn_rechallenge_->set_enabled(challenge_times_ > 0);

    clan::ImageView* shown = nullptr;
    // One use in all, free or paid, marks the first challenge, and the sum is taken in 64 bits so
    // two large counts cannot overflow. On the first challenge, a rank above the pass rank fails:
    // rank 12 against pass rank 10 shows first_fail, while rank 10 shows first_success. On later
    // challenges, only a score above the last best shows break_record.
    if (int64_t(used_free_times_) + used_pay_times_ == 1)
        shown = uint32_t(rank_) > uint32_t(pass_rank_) ? first_fail_ : first_success_;
    else
        shown = uint32_t(score_) > uint32_t(last_best_score_) ? break_record_ : failed_;
    if (shown) shown->set_visible(true);

    // Having no times left takes precedence over any fee type. kFeeNotAccepted gives no text,
    // kFeeItem gives the item text, and every other type, kFeeUnset included, gives the gold egg
    // text.
    if (challenge_times_ <= 0)
        rechallenge_text_ = kNoTimesLeftText;
    else if (fee_type_ == kFeeNotAccepted)
        rechallenge_text_.clear();
    else if (fee_type_ == kFeeItem)
        rechallenge_text_ = kItemFeeText;
    else
        rechallenge_text_ = kGoldEggFeeText;
    request_repaint();
}

void ChallengeLayer::Render(clan::Canvas& canvas, const clan::Rect& clip) {
    // Drawing is clipped to the window's own rectangle until the pop at the end.
    canvas.push_cliprect(get_size_rect());
    window_render_.invoke(canvas, clip);
    if (!result_image_.is_null()) result_image_.draw(canvas, kResultAt.x, kResultAt.y);
    if (!info_image_.is_null()) info_image_.draw(canvas, kInfoAt.x, kInfoAt.y);
    DrawTextAt(canvas, large_font_, std::to_string(best_score_), kBestScoreAt.x, kBestScoreAt.y, kAlignTopLeft, kYellow);
    DrawTextAt(canvas, large_font_, std::to_string(score_), kScoreAt.x, kScoreAt.y, kAlignTopLeft, kYellow);
    DrawTextAt(canvas, large_font_, rank_text_, kRankAt.x, kRankAt.y, kAlignTopLeft, kYellow);
    DrawLinesCentred(canvas, small_font_, rechallenge_text_, kRechallengeAt, kBrown);
    // Numbers fill the blanks only while a fee text can be showing; with no times left, nothing is
    // drawn over the no-times text.
    if (challenge_times_ > 0) {
        if (fee_type_ == kFeeItem) {
            DrawTextAt(canvas, small_font_, std::to_string(fee_count_), kFeeAt.x, kFeeAt.y, kAlignCentre, kYellow);
            // The item name is stored in the ANSI code page and converted only for drawing.
            DrawTextAt(canvas, small_font_, AnsiToUtf8(fee_item_name_), kItemNameAt.x, kItemNameAt.y, kAlignTopLeft,
                       kBrown);
        } else if (fee_type_ != kFeeNotAccepted) {
            DrawTextAt(canvas, small_font_, std::to_string(fee_value_), kFeeAt.x, kFeeAt.y, kAlignCentre, kYellow);
        }
        DrawTextAt(canvas, small_font_, std::to_string(challenge_times_), kTimesLeftAt.x, kTimesLeftAt.y, kAlignCentre,
                   kYellow);
    }
    canvas.pop_cliprect();
}

void ChallengeLayer::OnMessage(clan::GUIMessage& msg) {
    // The window's own handler runs first; after it, only a released Esc key closes the window.
    window_message_.invoke(msg);
    if (msg.type != clan::GUIMessage::input) return;
    const clan::InputEvent& e = msg.input_event;
    if (e.type == clan::InputEvent::released && e.device == clan::InputEvent::keyboard && e.id == clan::keycode_escape)
        Close();
}
