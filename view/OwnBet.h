#pragma once
// The own cannon's bet as the game server holds it.
//
// The link to the server is in order both ways. The server takes bet, unlock
// and fire requests in the order they were sent. It clamps a requested bet to
// its table's limits (which may be narrower than the table told) and answers
// with the bet it applied; some servers send nothing when a request leaves the
// bet as it was, and an answer may be lost. An unlock request makes its level
// the bet, and its message always comes, also for a level unlocked before. A
// scene is the server's own word for the bet. So the bookkeeping is a queue:
// - the requests not yet known taken, oldest first, and the server's last
//   word (the last answer, unlock or scene);
// - a shot pays what the server makes of the last open request, with the
//   limits the answers showed: an unlock its level, a bet its clamp; with
//   none open, the last word;
// - an unlock's message comes before the answers of the requests after it,
//   so an answer is read only against the bet requests before the oldest
//   open unlock. It closes, with every request before it (taken, their
//   answers lost), the oldest of those that foresaw it; else the oldest
//   asked for that very bet (applied past a limit the answers showed: the
//   server moved its limits, and they are forgotten); else the oldest that
//   may have met a limit not shown yet (a limit lies past every bet applied
//   since the scene), which shows that limit; else the oldest, at a limit
//   the server moved. With none to read it against, a bet heard before is a
//   copy and says nothing; another is the server's word;
// - the link's own reading, in which no answer is lost, is kept beside this
//   one while they differ: an answer a later request foresaw may as well be
//   the oldest one's clamp by a limit not shown yet. There the requests
//   closed here are still open (they owe their answers), oldest first and
//   before the ones open here, with the limits that reading learned; it
//   differs exactly while it owes answers. An answer only that reading fits,
//   or that it foresaw where this one needs a limit nothing showed, makes it
//   this reading. An answer that fits neither, an unlock's message, an echo
//   of a shot sent after its oldest request, or the bound below ends it;
// - an unlock's message, fresh or heard before, closes the oldest open
//   unlock request for its level with every request before it; a fresh one
//   nobody asked for is the server's word;
// - the echo of an own shot closes every request sent before the shot; the
//   last of them makes the bet, or the scene when it came before one;
// - a scene is the last word and drops the limits both readings learned; the
//   requests open then only tell answers apart, and price no shot. When a
//   request may still be on its way in either reading and the bet either
//   prices the next shot at is not the scene's, the bet shots were priced at
//   is asked again, also when it is the scene's;
// - the requests held, in both readings together, have a bound (kMostHeld)
//   far above what a round trip holds: past it the other reading ends, then
//   the oldest request is forgotten, and its answer, should it come, is read
//   against the later ones, so shots may be priced wrong until an echo
//   closes them.
#include <cstddef>
#include <cstdint>
#include <deque>

class OwnBet {
public:
    static constexpr size_t kMostHeld = 1024;

    // A new game session: nothing asked, learned or unlocked before counts.
    void Restart();

    // The server set the bet itself (the table's scene). The bet shots were
    // priced at, to be asked again, when a request may still be on its way
    // and that bet, or the one a request still on its way in the other
    // reading makes, is not the scene's (-1: nothing to ask). It is asked
    // even when it is the bet shots are priced at now.
    int32_t Reset(uint16_t level);

    // The bet a fire request sent now is charged at.
    uint16_t Current() const;

    // A request for `level` went out; `level` is already within the limits
    // the server told (the client clamps as the server does).
    void Asked(uint16_t level);
    // An unlock request for `level` went out: the server makes the unlocked
    // level the bet as it takes the request, and says so when it answers.
    void Unlocking(uint16_t level);

    // The server's answer: the bet it applied for a request.
    void Answered(uint16_t level);
    // The server unlocked `level` for the own chair. False for a repeat: a
    // level not above one it unlocked before, which pays nothing but still
    // closes the request it answers.
    bool Unlocked(uint16_t level);

    // A fire request went out with this bullet id; its echo shows that the
    // server took every request sent before it.
    void Fired(uint32_t bulletId);
    void Echoed(uint32_t bulletId);

    // Requests held open, in both readings together.
    size_t Held() const { return open_.size() + owed_.size(); }

private:
    struct Ask {
        uint32_t number;
        uint16_t level;
        // What the server makes of it, with the limits known when it was
        // sent or learned since (for a request from before the scene, those
        // before the scene).
        uint16_t expect;
        bool unlock;
        // Sent since the last scene: only then may it price a shot.
        bool sinceScene;
    };
    // Limits the answers showed since the scene (a level; -1: none).
    struct Limits {
        int32_t highest = -1;
        int32_t lowest = -1;
        uint16_t Clamp(uint16_t level) const;
        // `clamp` is the server's answer to a request for `asked`.
        void Learn(uint16_t asked, uint16_t clamp);
        bool operator==(const Limits& o) const { return highest == o.highest && lowest == o.lowest; }
    };
    // Whether `level` may be the server's clamp of `ask` by a limit not known.
    bool MayClamp(const Limits& limits, const Ask& ask, uint16_t level) const;
    // The server applied `level`: no limit lies between it and the others.
    void Applied(uint16_t level);
    void Send(uint16_t level, bool unlock);
    // Requests up to and including open_[last] were taken; `word` is what
    // the server said of the last of them.
    void Close(size_t last, uint16_t word);
    // The first open request, from the oldest, that `answers` holds for
    // (open_.size() for none). An unlock's own message comes before the
    // answers of the requests after it, so none from the oldest unlock on is
    // looked at.
    template <typename Answers>
    size_t First(Answers&& answers) const;
    // The other reading is refuted: it is this one again.
    void Agree();
    // The other reading differs from this one: it owes answers.
    bool Diverged() const { return !owed_.empty(); }
    // The oldest request the other reading holds open (nullptr: none).
    const Ask* LosslessOldest() const;

    std::deque<Ask> open_;
    Limits limits_;
    uint16_t word_ = 0;
    uint16_t scene_ = 0;
    // The highest and lowest bets applied since the scene: no limit lies
    // between them.
    int32_t highestApplied_ = -1;
    int32_t lowestApplied_ = -1;
    // The reading in which no answer was lost, the link's own, kept while
    // it differs from the one above: an answer a later request foresaw may
    // as well have been the oldest one's clamp by a limit not shown yet.
    // There the requests this reading took as answered without a word are
    // still open (owed_, oldest first, before open_), and the clamp is a
    // limit. When an answer fits only that reading, it is taken.
    std::deque<Ask> owed_;
    Limits losslessLimits_;
    uint32_t sent_ = 0;
    // Shots whose echo may still come, with the number of requests sent
    // before each.
    struct Shot {
        uint32_t bullet;
        uint32_t before;
    };
    std::deque<Shot> shots_;
    // The bets answered this session (one bit per level): with nothing open,
    // one of them again is a copy and says nothing.
    uint32_t heard_ = 0;
    int32_t unlocked_ = -1;
};
