#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

#include <algorithm>

namespace {

int32_t Multiple(int32_t level) { return CannonMultiple(uint32_t(level)); }

// Shots whose echo is awaited; echoes come in order, so an older one's is lost.
constexpr size_t kShots = 64;

} // namespace

void OwnBet::Restart()
{
    open_.clear();
    limits_ = {};
    highestApplied_ = lowestApplied_ = -1;
    Agree();
    sent_ = 0;
    shots_.clear();
    heard_ = 0;
    unlocked_ = -1;
}

void OwnBet::Agree()
{
    owed_.clear();
    losslessLimits_ = limits_;
}

const OwnBet::Ask* OwnBet::LosslessOldest() const
{
    return !owed_.empty() ? &owed_.front() : !open_.empty() ? &open_.front() : nullptr;
}

uint16_t OwnBet::Limits::Clamp(uint16_t level) const
{
    const int32_t m = CannonMultiple(level);
    if (highest >= 0 && m > Multiple(highest))
        return uint16_t(highest);
    if (lowest >= 0 && m < Multiple(lowest))
        return uint16_t(lowest);
    return level;
}

void OwnBet::Limits::Learn(uint16_t asked, uint16_t clamp)
{
    (CannonMultiple(clamp) < CannonMultiple(asked) ? highest : lowest) = clamp;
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
    // In either reading.
    const bool open = !open_.empty() || !owed_.empty();
    // What the link's own reading prices shots at, where it differs: it
    // owes answers, so holds a request open.
    uint16_t lossless = priced;
    if (Diverged()) {
        const Ask& last = !open_.empty() ? open_.back() : owed_.back();
        lossless = !last.sinceScene ? scene_ : last.unlock ? last.level : losslessLimits_.Clamp(last.level);
    }
    word_ = scene_ = level;
    limits_ = losslessLimits_ = {};
    highestApplied_ = lowestApplied_ = level;
    for (auto* asks : {&open_, &owed_})
        for (Ask& ask : *asks) {
            ask.sinceScene = false;
            if (!ask.unlock)
                ask.expect = ask.level;
        }
    // Asked again even when it is the scene's: the other reading's request
    // would make another.
    return open && (CannonMultiple(priced) != CannonMultiple(level) || CannonMultiple(lossless) != CannonMultiple(level))
               ? priced
               : -1;
}

void OwnBet::Asked(uint16_t level) { Send(level, false); }

void OwnBet::Unlocking(uint16_t level) { Send(level, true); }

void OwnBet::Send(uint16_t level, bool unlock)
{
    if (Held() >= kMostHeld) {
        Agree();
        if (open_.size() >= kMostHeld)
            open_.pop_front();
    }
    open_.push_back({++sent_, level, unlock ? level : limits_.Clamp(level), unlock, true});
}

void OwnBet::Close(size_t last, uint16_t word)
{
    if (last != size_t(-1))
        open_.erase(open_.begin(), open_.begin() + std::ptrdiff_t(last) + 1);
    word_ = word;
    for (Ask& ask : open_)
        if (!ask.unlock)
            ask.expect = limits_.Clamp(ask.level);
}

bool OwnBet::MayClamp(const Limits& limits, const Ask& ask, uint16_t level) const
{
    // A limit lies past every bet applied since the scene and short of the
    // other limit.
    const int32_t m = CannonMultiple(level), asked = CannonMultiple(ask.level);
    if (m < asked)
        return limits.highest < 0 && (limits.lowest < 0 || m >= Multiple(limits.lowest)) &&
               (highestApplied_ < 0 || m >= Multiple(highestApplied_));
    if (m > asked)
        return limits.lowest < 0 && (limits.highest < 0 || m <= Multiple(limits.highest)) &&
               (lowestApplied_ < 0 || m <= Multiple(lowestApplied_));
    return false;
}

void OwnBet::Applied(uint16_t level)
{
    if (highestApplied_ < 0 || CannonMultiple(level) > Multiple(highestApplied_))
        highestApplied_ = level;
    if (lowestApplied_ < 0 || CannonMultiple(level) < Multiple(lowestApplied_))
        lowestApplied_ = level;
}

template <typename Answers>
size_t OwnBet::First(Answers&& answers) const
{
    for (size_t i = 0; i < open_.size() && !open_[i].unlock; ++i)
        if (answers(open_[i]))
            return i;
    return open_.size();
}

void OwnBet::Answered(uint16_t level)
{
    if (level >= kCannonLevelCount)
        return;
    const uint32_t bit = 1u << level;
    const bool heard = (heard_ & bit) != 0;
    heard_ |= bit;

    // The link's own reading: it answers the oldest request it holds open,
    // as asked or clamped.
    Limits lossless = losslessLimits_;
    const Ask* front = LosslessOldest();
    const bool losslessForesaw = front && !front->unlock && lossless.Clamp(front->level) == level;
    const bool losslessFits = losslessForesaw || (front && !front->unlock && MayClamp(lossless, *front, level));
    if (losslessFits && !losslessForesaw)
        lossless.Learn(front->level, level);

    // This reading: the oldest open request that foresaw it, the ones before
    // it taken with no answer.
    const size_t oldest = First([](const Ask&) { return true; });
    size_t answered = First([level](const Ask& ask) { return ask.expect == level; });
    const bool foresaw = answered < open_.size();
    bool fits = foresaw;
    bool moved = false;
    if (!fits) {
        // Applied as asked past a limit it showed: its limits moved.
        answered = First([level](const Ask& ask) { return ask.level == level; });
        moved = answered < open_.size();
    }
    if (!fits && !moved) {
        // A bet no request foresaw: the oldest one that may have met a limit
        // not known yet did; with none, the oldest one, at a limit the
        // server moved.
        answered = First([this, level](const Ask& ask) { return MayClamp(limits_, ask, level); });
        fits = answered < open_.size();
        if (!fits)
            answered = oldest;
    }

    if (losslessFits && (!fits || (losslessForesaw && !foresaw))) {
        // Only the link's own reading holds, or it foresaw the answer where
        // this one needs a limit nothing showed: it is taken.
        if (owed_.empty())
            open_.pop_front();
        else
            owed_.pop_front();
        open_.insert(open_.begin(), owed_.begin(), owed_.end());
        limits_ = lossless;
        Agree();
        Applied(level);
        Close(size_t(-1), level);
        return;
    }
    if (oldest == open_.size()) {
        // Nothing open: a bet heard before is a copy; another one the server
        // set on its own.
        if (!heard)
            word_ = level;
        Agree();
        return;
    }
    if (moved)
        limits_ = {};
    else if (!fits || open_[answered].expect != level)
        limits_.Learn(open_[answered].level, level);

    if (losslessFits) {
        // Both readings hold: the requests this one takes as answered that
        // the other does not are owed their answers there.
        const bool fromOwed = !owed_.empty();
        if (fromOwed)
            owed_.pop_front();
        for (size_t i = fromOwed ? 0 : 1; i <= answered; ++i)
            owed_.push_back(open_[i]);
        losslessLimits_ = lossless;
    } else {
        Agree();
    }
    Applied(level);
    Close(answered, level);
}

bool OwnBet::Unlocked(uint16_t level)
{
    if (level >= kCannonLevelCount)
        return false;
    const bool fresh = unlocked_ < 0 || CannonMultiple(level) > CannonMultiple(uint32_t(unlocked_));
    if (fresh)
        unlocked_ = level;
    size_t answered = 0;
    while (answered < open_.size() && !(open_[answered].unlock && open_[answered].level == level))
        ++answered;
    if (answered < open_.size()) {
        // Its request was taken, and every one before it.
        Close(answered, level);
        Agree();
    } else if (fresh) {
        // An unlock nobody asked for sets the bet; requests still open
        // follow it.
        word_ = level;
        Agree();
    }
    return fresh;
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
    // Their answers came before the echo: with one still open, some answer
    // was lost.
    const Ask* front = LosslessOldest();
    if (front && front->number <= before)
        Agree();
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
