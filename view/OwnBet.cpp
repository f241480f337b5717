#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

#include <algorithm>

namespace {

int32_t Multiple(int32_t level) { return CannonMultiple(uint32_t(level)); }

// Requests held open. One further back was taken long ago: the server answers
// in order, so its answer was skipped.
constexpr size_t kOpen = 64;
// Shots whose echo is awaited; echoes come in order, so an older one's is lost.
constexpr size_t kShots = 64;

} // namespace

void OwnBet::Restart()
{
    open_.clear();
    highest_ = lowest_ = -1;
    highestApplied_ = lowestApplied_ = -1;
    owed_.clear();
    clampOwed_ = false;
    sent_ = 0;
    shots_.clear();
    heard_ = 0;
    unlocked_ = -1;
}

uint16_t OwnBet::Clamp(uint16_t level) const
{
    const int32_t m = CannonMultiple(level);
    if (highest_ >= 0 && m > Multiple(highest_))
        return uint16_t(highest_);
    if (lowest_ >= 0 && m < Multiple(lowest_))
        return uint16_t(lowest_);
    return level;
}

uint16_t OwnBet::Current() const
{
    if (open_.empty())
        return word_;
    // The last request from before the scene was taken before it, or makes
    // the scene's bet: had it foreseen another, that would be asked again.
    return open_.back().sinceScene ? open_.back().expect : scene_;
}

int32_t OwnBet::Reset(uint16_t level)
{
    const uint16_t priced = Current();
    const bool open = !open_.empty();
    word_ = scene_ = level;
    highest_ = lowest_ = -1;
    highestApplied_ = lowestApplied_ = level;
    for (Ask& ask : open_) {
        ask.sinceScene = false;
        if (!ask.unlock)
            ask.expect = ask.level;
    }
    return open && CannonMultiple(priced) != CannonMultiple(level) ? priced : -1;
}

void OwnBet::Asked(uint16_t level) { Send(level, false); }

void OwnBet::Unlocking(uint16_t level) { Send(level, true); }

void OwnBet::Send(uint16_t level, bool unlock)
{
    if (open_.size() == kOpen)
        open_.pop_front();
    open_.push_back({++sent_, level, unlock ? level : Clamp(level), unlock, true});
}

void OwnBet::Close(size_t last, uint16_t word)
{
    if (last != size_t(-1))
        open_.erase(open_.begin(), open_.begin() + std::ptrdiff_t(last) + 1);
    word_ = word;
    for (Ask& ask : open_)
        if (!ask.unlock)
            ask.expect = Clamp(ask.level);
}

bool OwnBet::MayClamp(const Ask& ask, uint16_t level) const
{
    // A limit lies past every bet applied since the scene and short of the
    // other limit.
    const int32_t m = CannonMultiple(level), asked = CannonMultiple(ask.level);
    if (m < asked)
        return highest_ < 0 && (lowest_ < 0 || m >= Multiple(lowest_)) &&
               (highestApplied_ < 0 || m >= Multiple(highestApplied_));
    if (m > asked)
        return lowest_ < 0 && (highest_ < 0 || m <= Multiple(highest_)) &&
               (lowestApplied_ < 0 || m <= Multiple(lowestApplied_));
    return false;
}

void OwnBet::Learn(const Ask& ask, uint16_t level)
{
    (CannonMultiple(level) < CannonMultiple(ask.level) ? highest_ : lowest_) = level;
}

void OwnBet::Applied(uint16_t level)
{
    if (highestApplied_ < 0 || CannonMultiple(level) > Multiple(highestApplied_))
        highestApplied_ = level;
    if (lowestApplied_ < 0 || CannonMultiple(level) < Multiple(lowestApplied_))
        lowestApplied_ = level;
}

void OwnBet::Answered(uint16_t level)
{
    if (level >= kCannonLevelCount)
        return;
    if (!owed_.empty()) {
        // The answer before was the oldest request's clamp after all when
        // this one, which no open request foresaw, is what a request it
        // closed too early makes with that limit, or a clamp of it.
        const int32_t highest = highest_, lowest = lowest_;
        if (clampOwed_)
            Learn(owedClamp_, owedClamp_.expect);
        const Ask owed = owed_.front();
        const bool foreseen = std::any_of(open_.begin(), open_.end(), [level](const Ask& ask) {
            return !ask.unlock && ask.expect == level;
        });
        if (!foreseen && (Clamp(owed.level) == level || MayClamp(owed, level))) {
            if (Clamp(owed.level) != level)
                Learn(owed, level);
            owed_.pop_front();
            clampOwed_ = false;
            Applied(level);
            Close(size_t(-1), level);
            return;
        }
        highest_ = highest;
        lowest_ = lowest;
        owed_.clear();
        clampOwed_ = false;
    }
    const uint32_t bit = 1u << level;
    const bool heard = (heard_ & bit) != 0;
    heard_ |= bit;
    // An unlock is answered by its own message, never by a bet, and its
    // message comes before the answers of the requests after it.
    const auto first = [this](auto&& answers) {
        bool asked = false;
        for (size_t i = 0; i < open_.size(); ++i) {
            if (open_[i].unlock && asked)
                break;
            asked = asked || !open_[i].unlock;
            if (!open_[i].unlock && answers(open_[i]))
                return i;
        }
        return open_.size();
    };
    const size_t oldest = first([](const Ask&) { return true; });
    if (oldest == open_.size()) {
        // Nothing open: a bet heard before is a copy; another one the server
        // set on its own.
        if (!heard)
            word_ = level;
        return;
    }
    size_t answered = first([level](const Ask& ask) { return ask.expect == level; });
    if (answered == open_.size()) {
        // Applied as asked past a limit it showed: its limits moved.
        answered = first([level](const Ask& ask) { return ask.level == level; });
        if (answered < open_.size())
            highest_ = lowest_ = -1;
    }
    if (answered == open_.size()) {
        // A bet no request foresaw: the oldest one that may have met a limit
        // not known yet did.
        answered = first([this, level](const Ask& ask) { return MayClamp(ask, level); });
        if (answered == open_.size())
            answered = oldest;
        Learn(open_[answered], level);
    } else if (answered > oldest && MayClamp(open_[oldest], level)) {
        // A later request foresaw it, and the requests before lost their
        // answers; or it is the oldest one's clamp and the others still owe
        // theirs, as they would be with that limit.
        const int32_t highest = highest_, lowest = lowest_;
        Learn(open_[oldest], level);
        for (size_t i = oldest + 1; i <= answered; ++i)
            if (!open_[i].unlock)
                owed_.push_back(open_[i]);
        highest_ = highest;
        lowest_ = lowest;
        owedClamp_ = {0, open_[oldest].level, level, false, false};
        clampOwed_ = true;
    }
    Applied(level);
    Close(answered, level);
}

bool OwnBet::Unlocked(uint16_t level)
{
    if (level >= kCannonLevelCount ||
        (unlocked_ >= 0 && CannonMultiple(level) <= CannonMultiple(uint32_t(unlocked_))))
        return false;
    unlocked_ = level;
    size_t answered = 0;
    while (answered < open_.size() && !(open_[answered].unlock && open_[answered].level == level))
        ++answered;
    // An unlock nobody asked for sets the bet; requests still open follow it.
    if (answered == open_.size())
        word_ = level;
    else
        Close(answered, level);
    return true;
}

void OwnBet::Fired(uint32_t bulletId)
{
    if (shots_.size() == kShots)
        shots_.pop_front();
    shots_.push_back({bulletId, sent_});
}

void OwnBet::Echoed(uint32_t bulletId)
{
    const auto shot = std::find_if(shots_.begin(), shots_.end(), [bulletId](const Shot& s) { return s.bullet == bulletId; });
    if (shot == shots_.end())
        return;
    const uint32_t before = shot->before;
    shots_.erase(shots_.begin(), shot + 1);
    size_t taken = 0;
    while (taken < open_.size() && open_[taken].number <= before)
        ++taken;
    if (taken == 0)
        return;
    // The server took them and said nothing more: the last one's bet stands
    // unless it came before the scene, which said the last word.
    const Ask& last = open_[taken - 1];
    Close(taken - 1, last.sinceScene ? last.expect : scene_);
}
