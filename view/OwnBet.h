#pragma once
// The own cannon's bet as the game server holds it.
//
// The link to the server is in order both ways and loses nothing. The server
// takes bet requests and fire requests in the order they were sent, clamps a
// requested bet to its table's limits (which may be narrower than the table
// told) and answers each bet request with the bet it applied; some servers
// send nothing when a request leaves the bet as it was. A scene is its word
// for the bet. So the bookkeeping is a queue:
// - the requests not yet known taken, oldest first, and the server's last
//   word (the last answer or scene);
// - a shot pays what the server makes of the last open request, with the
//   limits its answers showed; with none open, the last word;
// - an answer closes the oldest open request that foresaw it, with every
//   request before it (taken, nothing said); an answer none foresaw is the
//   oldest one's clamp and shows that limit. An answer a later request
//   foresaw may as well be the oldest one's clamp by a limit not shown yet,
//   with no answer lost: that reading is kept beside this one until an
//   answer, an echo or a scene tells them apart;
// - a scene is the last word and drops the limits learned before it. When a
//   request may still be on its way and the bet shots were priced at is not
//   the scene's, that bet is asked again; the requests sent before the scene
//   then only tell answers apart;
// - the echo of an own shot closes every request sent before the shot.
#include <cstddef>
#include <cstdint>
#include <deque>

class OwnBet {
public:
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
    // level not above one it unlocked before.
    bool Unlocked(uint16_t level);

    // A fire request went out with this bullet id; its echo shows that the
    // server took every request sent before it.
    void Fired(uint32_t bulletId);
    void Echoed(uint32_t bulletId);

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
    // answers of the requests after it, so none past an unlock is looked at.
    template <typename Answers>
    size_t First(Answers&& answers) const;
    // The other reading is refuted: it is this one again.
    void Agree();
    // The other reading differs from this one.
    bool Diverged() const;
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
