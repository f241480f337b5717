#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

void OwnBet::Restart()
{
    asks_.clear();
    highest_ = lowest_ = -1;
    lastAsked_ = -1;
}

int32_t OwnBet::Reset(uint16_t level)
{
    const uint16_t priced = Current();
    settled_ = level;
    highest_ = lowest_ = -1;
    for (Ask& ask : asks_) {
        ask.sinceScene = false;
        ask.expected = ask.sent;
    }
    return CannonMultiple(priced) == CannonMultiple(level) ? -1 : lastAsked_;
}

uint16_t OwnBet::Current() const
{
    return !asks_.empty() && asks_.back().sinceScene ? asks_.back().expected : settled_;
}

void OwnBet::Asked(uint16_t level) { Sent(level, Expect(level)); }

void OwnBet::Unlocking(uint16_t level) { Sent(level, level); }

void OwnBet::Sent(uint16_t level, uint16_t expected)
{
    if (level < kCannonLevelCount)
        known_ |= 1u << level;
    lastAsked_ = level;
    asks_.push_back({level, expected, true});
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
    // server took as asked past a limit we learned (its limits moved).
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
        if (asks_.empty() || known)
            return false;
        // A bet nobody asked for and no answer brought: the oldest request
        // met a limit of the server's we did not know.
        if (CannonMultiple(level) < CannonMultiple(asks_.front().sent))
            highest_ = level;
        else
            lowest_ = level;
        asks_.pop_front();
    }
    for (Ask& ask : asks_)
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
    Answered(level);
    return true;
}
