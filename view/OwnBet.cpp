#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

namespace {

int32_t Multiple(int32_t level) { return CannonMultiple(uint32_t(level)); }

} // namespace

void OwnBet::Restart()
{
    asks_.clear();
    highest_ = lowest_ = highestTaken_ = lowestTaken_ = -1;
    asked_ = known_ = 0;
    unlocked_ = -1;
}

int32_t OwnBet::Reset(uint16_t level)
{
    const uint16_t priced = Current();
    settled_ = level;
    highest_ = lowest_ = highestTaken_ = lowestTaken_ = -1;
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
    // The request it answers is the first open one that foresaw it or that a
    // limit of the server's we did not know makes it (a bet nobody asked for
    // and no answer brought since the scene): every one passed over lost its
    // answer. One read as clamped had its answer; only its own, as asked,
    // undoes that reading (the server's limits moved, or it was no limit).
    size_t answered = 0;
    bool clamp = false;
    for (; answered < asks_.size(); ++answered) {
        const Ask& ask = asks_[answered];
        if (ask.clamped)
            continue;
        if (ask.expected == level)
            break;
        if (!known && ClampFits(ask, level)) {
            clamp = true;
            break;
        }
    }
    bool moved = false;
    if (answered == asks_.size()) {
        answered = 0;
        while (answered < asks_.size() && asks_[answered].sent != level)
            ++answered;
        if (answered == asks_.size())
            return false;
        moved = true;
    }
    if (clamp) {
        Ask& ask = asks_[answered];
        if (CannonMultiple(level) < CannonMultiple(ask.sent))
            highest_ = level;
        else
            lowest_ = level;
        ask.expected = level;
        ask.clamped = true;
        asks_.erase(asks_.begin(), asks_.begin() + std::ptrdiff_t(answered));
    } else {
        if (asks_[answered].sent == level) {
            const int32_t m = CannonMultiple(level);
            if (highestTaken_ < 0 || m > Multiple(highestTaken_))
                highestTaken_ = level;
            if (lowestTaken_ < 0 || m < Multiple(lowestTaken_))
                lowestTaken_ = level;
        }
        asks_.erase(asks_.begin(), asks_.begin() + std::ptrdiff_t(answered) + 1);
        if (moved)
            highest_ = lowest_ = -1;
    }
    for (Ask& ask : asks_)
        if (!ask.clamped)
            ask.expected = Expect(ask.sent);
    if (asks_.empty())
        settled_ = level;
    return true;
}

bool OwnBet::ClampFits(const Ask& ask, uint16_t level) const
{
    // No limit lies inside a bet the server applied as asked since the scene,
    // and a limit it showed stays where it is.
    const int32_t m = CannonMultiple(level);
    if (m < CannonMultiple(ask.sent))
        return (highestTaken_ < 0 || Multiple(highestTaken_) <= m) && (highest_ < 0 || highest_ == level);
    return m > CannonMultiple(ask.sent) && (lowestTaken_ < 0 || Multiple(lowestTaken_) >= m) &&
           (lowest_ < 0 || lowest_ == level);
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
