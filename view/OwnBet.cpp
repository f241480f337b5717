#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

#include <algorithm>

namespace {

int32_t Multiple(int32_t level) { return CannonMultiple(uint32_t(level)); }

// Histories followed; the ones past these are far less likely.
constexpr size_t kWorlds = 16;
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

uint16_t OwnBet::World::Current() const
{
    return open.empty() || open.back().beforeScene ? settled : Expected(open.back());
}

bool OwnBet::World::Same(const World& o) const
{
    if (settled != o.settled || highest != o.highest || lowest != o.lowest || highestApplied != o.highestApplied ||
        lowestApplied != o.lowestApplied || formerHighest != o.formerHighest || formerLowest != o.formerLowest ||
        open.size() != o.open.size())
        return false;
    for (size_t i = 0; i < open.size(); ++i)
        if (open[i].number != o.open[i].number || open[i].beforeScene != o.open[i].beforeScene ||
            open[i].askedAgain != o.open[i].askedAgain)
            return false;
    return true;
}

void OwnBet::World::DropOldest()
{
    if (!open.front().beforeScene)
        settled = Expected(open.front());
    faults += open.front().askedAgain ? 0 : 1;
    open.erase(open.begin());
}

void OwnBet::World::Take(size_t index, uint16_t level, bool unlock)
{
    const Ask ask = open[index];
    const int32_t m = CannonMultiple(level);
    bool moved = false;
    if (!unlock && level == ask.sent) {
        // Applied as asked past a limit seen: the limits moved.
        moved = (highest >= 0 && m > Multiple(highest)) || (lowest >= 0 && m < Multiple(lowest));
        if (moved)
            highest = lowest = -1;
    } else if (level != Expected(ask)) {
        // A clamp to a limit below the bet asked, or above it. Known limits
        // stay where they are, and no bet the server applied lies past one.
        const bool top = m < CannonMultiple(ask.sent);
        const int32_t applied = top ? highestApplied : lowestApplied;
        moved = (top ? highest : lowest) >= 0 || (applied >= 0 && (top ? Multiple(applied) > m : Multiple(applied) < m));
        if (moved) {
            highest = lowest = -1;
        } else if (level != (top ? formerHighest : formerLowest)) {
            ++faults;
            ++limits;
        }
        (top ? highest : lowest) = level;
    }
    if (moved) {
        faults += kMoved;
        highestApplied = lowestApplied = -1;
    }
    // Every request before it lost its answer; one asked again by the scene
    // may have had no answer of its own, and its own is as likely as a copy.
    faults += uint32_t(std::count_if(open.begin(), open.begin() + std::ptrdiff_t(index),
                                     [](const Ask& a) { return !a.askedAgain; }));
    if (ask.askedAgain) {
        ++faults;
        ++copies;
    }
    // An unlocked level is the bet whatever the limits.
    if (!unlock && (highestApplied < 0 || m > Multiple(highestApplied)))
        highestApplied = level;
    if (!unlock && (lowestApplied < 0 || m < Multiple(lowestApplied)))
        lowestApplied = level;
    open.erase(open.begin(), open.begin() + std::ptrdiff_t(index) + 1);
    if (open.empty())
        settled = level;
    copied = false;
}

int32_t OwnBet::Reset(uint16_t level)
{
    const World& best = worlds_.front();
    const uint16_t priced = best.Current();
    const bool open = !best.open.empty();
    // Each open request may have been taken before the scene (its answer
    // lost) or be taken after it. What the answers showed goes with it.
    std::vector<World> next;
    for (const World& w : worlds_)
        for (size_t before = 0; before <= w.open.size(); ++before) {
            World s;
            s.open.assign(w.open.begin() + std::ptrdiff_t(before), w.open.end());
            for (Ask& ask : s.open)
                ask.beforeScene = true;
            s.settled = level;
            s.highestApplied = s.lowestApplied = level;
            s.formerHighest = w.highest >= 0 ? w.highest : w.formerHighest;
            s.formerLowest = w.lowest >= 0 ? w.lowest : w.formerLowest;
            s.faults = w.faults + uint32_t(before);
            s.copies = w.copies;
            s.limits = w.limits;
            next.push_back(std::move(s));
        }
    Keep(next);
    // With nothing on its way the scene is the server's word, to be kept.
    again_ = open && CannonMultiple(priced) != CannonMultiple(level) ? priced : -1;
    return again_;
}

uint16_t OwnBet::Current() const { return worlds_.front().Current(); }

uint16_t OwnBet::Expect(uint16_t level) const { return worlds_.front().Expect(level); }

void OwnBet::Asked(uint16_t level)
{
    ++sent_;
    const bool again = again_ == level;
    again_ = -1;
    for (World& w : worlds_) {
        if (again)
            for (Ask& ask : w.open)
                ask.askedAgain = ask.askedAgain || (ask.beforeScene && !ask.unlock && ask.sent == level);
        if (w.open.size() == kOpen)
            w.DropOldest();
        w.open.push_back({level, sent_, false, false, false});
    }
}

void OwnBet::Unlocking(uint16_t level)
{
    ++sent_;
    again_ = -1;
    for (World& w : worlds_) {
        if (w.open.size() == kOpen)
            w.DropOldest();
        w.open.push_back({level, sent_, true, false, false});
    }
}

void OwnBet::Hear(uint16_t level, bool unlock)
{
    std::vector<World> next;
    const bool mayBeCopy = !unlock && (heard_ & (1u << level)) != 0;
    for (size_t k = 0; k < worlds_.size(); ++k) {
        const World& w = worlds_[k];
        // An unlock is answered by its own message only, and as asked.
        for (size_t i = 0; i < w.open.size(); ++i) {
            if (w.open[i].unlock != unlock || (unlock && w.open[i].sent != level))
                continue;
            next.push_back(w);
            next.back().Take(i, level, unlock);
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
            if (s.open.empty())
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
    Keep(next);
}

void OwnBet::Keep(std::vector<World>& next)
{
    std::stable_sort(next.begin(), next.end(), [](const World& a, const World& b) {
        if (a.faults != b.faults)
            return a.faults < b.faults;
        if (a.copies != b.copies)
            return a.copies < b.copies;
        if (a.limits != b.limits)
            return a.limits < b.limits;
        return !a.copied && b.copied;
    });
    worlds_.clear();
    for (World& w : next) {
        if (std::none_of(worlds_.begin(), worlds_.end(), [&w](const World& kept) { return kept.Same(w); }))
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
    std::vector<World> next = worlds_;
    for (World& w : next)
        while (!w.open.empty() && w.open.front().number <= before)
            w.DropOldest();
    Keep(next);
}
