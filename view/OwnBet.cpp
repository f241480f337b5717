#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

#include <algorithm>

namespace {

int32_t Multiple(int32_t level) { return CannonMultiple(uint32_t(level)); }

// Histories followed. A wire that loses, doubles and delays answers at once
// leaves dozens about as likely as the real one, and 16 lost it now and then.
constexpr size_t kWorlds = 64;
// Requests a history holds open; one further back lost its answer.
constexpr size_t kOpen = 32;
// Shots whose echo is awaited; echoes come in order, so an older one's is lost.
constexpr size_t kShots = 64;
// Limits that move are rarer than a lost answer and a limit not seen before.
constexpr uint32_t kMoved = 3;

} // namespace

OwnBet::OwnBet() { worlds_.emplace_back(); }

void OwnBet::Restart()
{
    worlds_.assign(1, World{});
    again_ = -1;
    sent_ = 0;
    asks_.clear();
    scene_ = 0;
    shots_.clear();
    heard_ = 0;
    unlocked_ = -1;
}

uint16_t OwnBet::World::Expect(uint16_t level) const
{
    const int32_t m = CannonMultiple(level);
    if (highest >= 0 && m > Multiple(highest))
        return uint16_t(highest);
    if (lowest >= 0 && m < Multiple(lowest))
        return uint16_t(lowest);
    return level;
}

uint16_t OwnBet::Current(const World& w) const
{
    return w.next > sent_ || BeforeScene(sent_) ? w.settled : Expected(w, At(sent_));
}

std::array<int64_t, 8> OwnBet::World::State() const
{
    return {next, settled, highest, lowest, highestApplied, lowestApplied, formerHighest, formerLowest};
}

uint64_t OwnBet::World::Hash() const
{
    uint64_t h = 0;
    for (const int64_t v : State())
        h = h * 0x100000001b3ull ^ uint64_t(v);
    return h;
}

void OwnBet::DropOldest(World& w) const
{
    const Ask& ask = At(w.next);
    if (!BeforeScene(w.next))
        w.settled = Expected(w, ask);
    w.faults += ask.askedAgain ? 0 : 1;
    ++w.next;
}

void OwnBet::Take(World& w, uint32_t number, uint32_t lost, uint16_t level, bool unlock) const
{
    const Ask& ask = At(number);
    const int32_t m = CannonMultiple(level);
    bool moved = false;
    if (!unlock && level == ask.sent) {
        // Applied as asked past a limit seen: the limits moved.
        moved = (w.highest >= 0 && m > Multiple(w.highest)) || (w.lowest >= 0 && m < Multiple(w.lowest));
        if (moved)
            w.highest = w.lowest = -1;
    } else if (level != Expected(w, ask)) {
        // A clamp to a limit below the bet asked, or above it. Known limits
        // stay where they are, and no bet the server applied lies past one.
        const bool top = m < CannonMultiple(ask.sent);
        const int32_t applied = top ? w.highestApplied : w.lowestApplied;
        moved = (top ? w.highest : w.lowest) >= 0 || (applied >= 0 && (top ? Multiple(applied) > m : Multiple(applied) < m));
        if (moved) {
            w.highest = w.lowest = -1;
        } else if (level != (top ? w.formerHighest : w.formerLowest)) {
            ++w.faults;
            ++w.limits;
        }
        (top ? w.highest : w.lowest) = level;
    }
    if (moved) {
        w.faults += kMoved;
        w.highestApplied = w.lowestApplied = -1;
    }
    // Every request before it lost its answer; one asked again by the scene
    // may have had no answer of its own, and its own is as likely as a copy.
    w.faults += lost;
    if (ask.askedAgain) {
        ++w.faults;
        ++w.copies;
    }
    // An unlocked level is the bet whatever the limits.
    if (!unlock && (w.highestApplied < 0 || m > Multiple(w.highestApplied)))
        w.highestApplied = level;
    if (!unlock && (w.lowestApplied < 0 || m < Multiple(w.lowestApplied)))
        w.lowestApplied = level;
    w.next = number + 1;
    if (w.next > sent_)
        w.settled = level;
    w.copied = false;
}

int32_t OwnBet::Reset(uint16_t level)
{
    const World& best = worlds_.front();
    const uint16_t priced = Current(best);
    const bool open = best.next <= sent_;
    // Each open request may have been taken before the scene (its answer
    // lost) or be taken after it. What the answers showed goes with it.
    std::vector<World>& next = next_;
    next.clear();
    for (const World& w : worlds_)
        for (uint32_t before = 0; w.next + before <= sent_ + 1; ++before) {
            World s;
            s.next = w.next + before;
            s.settled = level;
            s.highestApplied = s.lowestApplied = level;
            s.formerHighest = w.highest >= 0 ? w.highest : w.formerHighest;
            s.formerLowest = w.lowest >= 0 ? w.lowest : w.formerLowest;
            s.faults = w.faults + before;
            s.copies = w.copies;
            s.limits = w.limits;
            next.push_back(std::move(s));
        }
    scene_ = sent_;
    Keep();
    // With nothing on its way the scene is the server's word, to be kept.
    again_ = open && CannonMultiple(priced) != CannonMultiple(level) ? priced : -1;
    return again_;
}

uint16_t OwnBet::Current() const { return Current(worlds_.front()); }

void OwnBet::Asked(uint16_t level)
{
    if (again_ == level)
        for (uint32_t n = sent_ + 1 - uint32_t(asks_.size()); n <= sent_; ++n) {
            Ask& ask = asks_[n - (sent_ + 1 - uint32_t(asks_.size()))];
            ask.askedAgain = ask.askedAgain || (BeforeScene(n) && !ask.unlock && ask.sent == level);
        }
    Send(level, false);
}

void OwnBet::Unlocking(uint16_t level) { Send(level, true); }

void OwnBet::Send(uint16_t level, bool unlock)
{
    again_ = -1;
    for (World& w : worlds_)
        if (sent_ + 1 - w.next == kOpen)
            DropOldest(w);
    ++sent_;
    asks_.push_back({level, unlock, false});
    if (asks_.size() > kOpen)
        asks_.pop_front();
}

void OwnBet::Hear(uint16_t level, bool unlock)
{
    std::vector<World>& next = next_;
    next.clear();
    const bool mayBeCopy = !unlock && (heard_ & (1u << level)) != 0;
    for (size_t k = 0; k < worlds_.size(); ++k) {
        const World& w = worlds_[k];
        // An unlock is answered by its own message only, and as asked.
        uint32_t lost = 0;
        for (uint32_t n = w.next; n <= sent_; ++n) {
            const Ask& ask = At(n);
            if (ask.unlock == unlock && (!unlock || ask.sent == level)) {
                next.push_back(w);
                Take(next.back(), n, lost, level, unlock);
            }
            lost += ask.askedAgain ? 0 : 1;
        }
        if (mayBeCopy) {
            World s = w;
            ++s.faults;
            ++s.copies;
            s.copied = true;
            next.push_back(std::move(s));
        }
        // The server set the bet unasked, or the limits moved: what it said
        // holds, and requests still open come after it. Likely only from
        // the likeliest history.
        if (k == 0) {
            World s = w;
            if (s.next > sent_)
                s.settled = level;
            s.highest = s.lowest = -1;
            s.highestApplied = s.lowestApplied = level;
            s.faults += unlock ? 1 : kMoved;
            s.copied = false;
            next.push_back(std::move(s));
        }
    }
    if (!unlock)
        heard_ |= 1u << level;
    Keep();
}

void OwnBet::Keep()
{
    std::vector<World>& next = next_;
    // Fewest faults first, then fewest copies, then fewest new limits, then
    // the one that read the last answer as an answer; else in the order made.
    // Each count is taken above the least among them, so that a long session
    // fits the key.
    uint32_t faults = UINT32_MAX, copies = UINT32_MAX, limits = UINT32_MAX;
    for (const World& w : next) {
        faults = std::min(faults, w.faults);
        copies = std::min(copies, w.copies);
        limits = std::min(limits, w.limits);
    }
    const auto field = [](uint32_t v, int bits) { return uint64_t(std::min<uint32_t>(v, (1u << bits) - 1)); };
    std::vector<uint64_t> ranks;
    ranks.reserve(next.size());
    for (size_t i = 0; i < next.size(); ++i) {
        const World& w = next[i];
        ranks.push_back(field(w.faults - faults, 16) << 48 | field(w.copies - copies, 12) << 36 |
                        field(w.limits - limits, 12) << 24 | uint64_t(w.copied) << 23 | field(uint32_t(i), 23));
    }
    std::sort(ranks.begin(), ranks.end());
    worlds_.clear();
    uint64_t hashes[kWorlds];
    for (const uint64_t rank : ranks) {
        World& w = next[rank & ((1u << 23) - 1)];
        const uint64_t h = w.Hash();
        bool seen = false;
        for (size_t k = 0; k < worlds_.size() && !seen; ++k)
            seen = hashes[k] == h && worlds_[k].State() == w.State();
        if (seen)
            continue;
        hashes[worlds_.size()] = h;
        worlds_.push_back(std::move(w));
        if (worlds_.size() == kWorlds)
            break;
    }
}

void OwnBet::Answered(uint16_t level)
{
    if (level < kCannonLevelCount)
        Hear(level, false);
}

bool OwnBet::Unlocked(uint16_t level)
{
    if (level >= kCannonLevelCount ||
        (unlocked_ >= 0 && CannonMultiple(level) <= CannonMultiple(uint32_t(unlocked_))))
        return false;
    unlocked_ = level;
    Hear(level, true);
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
    // The server took those requests: an answer not heard for one was lost.
    std::vector<World>& next = next_;
    next = worlds_;
    for (World& w : next)
        while (w.next <= sent_ && w.next <= before)
            DropOldest(w);
    Keep();
}
