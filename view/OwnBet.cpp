#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

void OwnBet::Reset(uint16_t level)
{
    owedFromBefore_ += asks_.size();
    asks_.clear();
    settled_ = level;
    highest_ = lowest_ = highestTaken_ = lowestTaken_ = -1;
}

void OwnBet::Asked(uint16_t level) { asks_.push_back({level, Expect(level)}); }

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
    const int32_t m = CannonMultiple(level);
    size_t answered = asks_.size();
    for (size_t i = 0; i < asks_.size() && answered == asks_.size(); ++i)
        if (asks_[i].expected == level)
            answered = i;
    if (answered < asks_.size()) {
        // The requests before it were answered too: their answers were lost
        // or come later, and the server applied them before this one.
        asks_.erase(asks_.begin(), asks_.begin() + std::ptrdiff_t(answered) + 1);
    } else {
        if (asks_.empty())
            return false;
        // One of the answers still owed from before the server set the bet.
        if (owedFromBefore_ > 0) {
            --owedFromBefore_;
            return false;
        }
        // The oldest request came out otherwise than foreseen: the server's
        // limits are not the ones we knew. A limit that contradicts a bet
        // the server applied since it last set the bet is no limit: the
        // answer is a copy of an old one.
        const int32_t sent = CannonMultiple(asks_.front().sent);
        if (m < sent) {
            if (highestTaken_ >= 0 && CannonMultiple(uint32_t(highestTaken_)) > m)
                return false;
            highest_ = level;
        } else if (m > sent) {
            if (lowestTaken_ >= 0 && CannonMultiple(uint32_t(lowestTaken_)) < m)
                return false;
            lowest_ = level;
        } else {
            // Taken as asked past a limit an earlier answer showed: the
            // server's limits moved since.
            highest_ = lowest_ = -1;
        }
        asks_.pop_front();
        for (Ask& ask : asks_)
            ask.expected = Expect(ask.sent);
    }
    if (highestTaken_ < 0 || m > CannonMultiple(uint32_t(highestTaken_)))
        highestTaken_ = level;
    if (lowestTaken_ < 0 || m < CannonMultiple(uint32_t(lowestTaken_)))
        lowestTaken_ = level;
    if (asks_.empty())
        settled_ = level;
    return true;
}
