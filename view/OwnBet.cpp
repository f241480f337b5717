#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

void OwnBet::Restart()
{
    asks_.clear();
    highest_ = lowest_ = -1;
    asked_ = known_ = 0;
    unlocked_ = -1;
}

int32_t OwnBet::Reset(uint16_t level)
{
    const uint16_t priced = Current();
    settled_ = level;
    highest_ = lowest_ = -1;
    // The limits the answers showed go with the scene; a request asked before
    // it may still be answered after it.
    known_ = asked_;
    // Requests from before it only tell their late answers apart from
    // limits; one read as clamped was answered.
    std::deque<Ask> before;
    for (const Ask& ask : asks_)
        if (!ask.clamped)
            before.push_back({ask.sent, ask.sent, false, false});
    asks_.swap(before);
    // The bet played at, not the one last asked: the server's limits may
    // have made that another, and asked again it is a clamp nothing showed.
    return CannonMultiple(priced) == CannonMultiple(level) ? -1 : priced;
}

uint16_t OwnBet::Current() const
{
    return !asks_.empty() && asks_.back().sinceScene ? asks_.back().expected : settled_;
}

void OwnBet::Asked(uint16_t level) { Sent(level, Expect(level)); }

void OwnBet::Unlocking(uint16_t level) { Sent(level, level); }

void OwnBet::Sent(uint16_t level, uint16_t expected)
{
    if (level < kCannonLevelCount) {
        asked_ |= 1u << level;
        known_ |= 1u << level;
    }
    asks_.push_back({level, expected, true, false});
}

uint16_t OwnBet::Expect(uint16_t level) const
{
    const int32_t m = CannonMultiple(level);
    if (highest_ >= 0 && m > CannonMultiple(uint32_t(highest_)))
        return uint16_t(highest_);
    if (lowest_ >= 0 && m < CannonMultiple(uint32_t(lowest_)))
        return uint16_t(lowest_);
    return level;
}

bool OwnBet::Answered(uint16_t level)
{
    if (level >= kCannonLevelCount)
        return false;
    const uint32_t bit = 1u << level;
    const bool known = (known_ & bit) != 0;
    known_ |= bit;
    // The request it answers: the first that foresaw it, else the first the
    // server took as asked past a limit we learned (its limits moved, or the
    // limit was a misreading).
    auto first = [this](auto&& answers) {
        size_t i = 0;
        while (i < asks_.size() && !answers(asks_[i]))
            ++i;
        return i;
    };
    size_t answered = first([level](const Ask& ask) { return ask.expected == level; });
    bool moved = false;
    if (answered == asks_.size()) {
        answered = first([level](const Ask& ask) { return ask.sent == level; });
        moved = answered < asks_.size();
    }
    if (answered < asks_.size()) {
        // The requests before it were taken too: their answers were lost.
        asks_.erase(asks_.begin(), asks_.begin() + std::ptrdiff_t(answered) + 1);
        if (moved)
            highest_ = lowest_ = -1;
    } else {
        size_t oldest = 0;
        while (oldest < asks_.size() && asks_[oldest].clamped)
            ++oldest;
        if (oldest == asks_.size() || known)
            return false;
        // A bet nobody asked for and no answer brought since the scene: the
        // oldest open request met a limit of the server's we did not know.
        // Its own answer may still come and undo that.
        Ask& ask = asks_[oldest];
        if (CannonMultiple(level) < CannonMultiple(ask.sent))
            highest_ = level;
        else
            lowest_ = level;
        ask.expected = level;
        ask.clamped = true;
        asks_.erase(asks_.begin(), asks_.begin() + std::ptrdiff_t(oldest));
    }
    for (Ask& ask : asks_)
        if (!ask.clamped)
            ask.expected = Expect(ask.sent);
    if (asks_.empty())
        settled_ = level;
    return true;
}

bool OwnBet::Unlocked(uint16_t level)
{
    if (level >= kCannonLevelCount ||
        (unlocked_ >= 0 && CannonMultiple(level) <= CannonMultiple(uint32_t(unlocked_))))
        return false;
    unlocked_ = level;
    // Unasked for, it is still the server's word: the unlocked level is its bet.
    if (!Answered(level) && asks_.empty())
        settled_ = level;
    return true;
}
