#pragma once
// The own cannon's bet as the game server holds it.
//
// The server takes bet requests and fire requests in the order they were
// sent, clamps a requested bet to its table's limits (which may be narrower
// than the table told) and answers each bet request with the bet it applied.
// An answer names no request, and it may be lost, come twice or come again
// late, so one stream of answers fits several histories of what the server
// did. The bookkeeping follows the likeliest dozens: a lost answer, a copy and
// a limit not seen before are one fault each, limits that moved three. A
// shot is priced as the history with the fewest faults prices it; between
// equals, the one with fewer copies, then fewer limits, so that the server's
// last word is taken for an answer wherever it can be one. The echo of an
// own shot shows that the server took every request sent before it, and a
// scene is its word for the bet: the limits its answers showed go with it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class OwnBet {
public:
    OwnBet();

    // A new game session: nothing asked, learned or unlocked before counts.
    void Restart();

    // The server set the bet itself (the table's scene). When a request may
    // still be on its way to it, the server may take that before the scene
    // or after it: the bet shots were priced at is to be asked again when it
    // is not the scene's (-1: nothing to ask).
    int32_t Reset(uint16_t level);

    // The bet a fire request sent now is charged at.
    uint16_t Current() const;

    // A request for `level` went out; `level` is already within the limits
    // the server told (the client clamps as the server does).
    void Asked(uint16_t level);
    // An unlock request for `level` went out: the server makes the unlocked
    // level the bet as it takes the request, and says so when it answers.
    void Unlocking(uint16_t level);

    // The server's answer: the bet it applied for a request, or a repeat or
    // a late copy of one.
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
        uint16_t sent;
        bool unlock;
        // The scene had the same bet asked again: the two may bring one
        // answer or two, so its own is no more likely than a copy.
        bool askedAgain;
    };
    // One history of what the server did with the requests. The ones it has
    // not answered yet are always the newest: from `next` to the last sent,
    // so a history is a few numbers and cheap to copy.
    struct World {
        uint32_t next = 1;
        // Its bet once it answered them all.
        uint16_t settled = 0;
        // Limits its answers showed, and the highest and lowest bets it
        // applied, since the scene (a level; -1: none).
        int32_t highest = -1;
        int32_t lowest = -1;
        int32_t highestApplied = -1;
        int32_t lowestApplied = -1;
        // The limits seen before the scene: likely the same again, though
        // no shot is priced by them.
        int32_t formerHighest = -1;
        int32_t formerLowest = -1;
        // Its faults, the copies and the new limits among them.
        uint32_t faults = 0;
        uint32_t copies = 0;
        uint32_t limits = 0;
        // Whether it took the last answer for a repeat or a copy.
        bool copied = false;

        // What it makes of a request for `level`, with the limits it learned.
        uint16_t Expect(uint16_t level) const;
        // What tells it from another; the counts only rank it.
        std::array<int64_t, 8> State() const;
        uint64_t Hash() const;
    };
    // Request `number`, one of the last kOpen sent.
    const Ask& At(uint32_t number) const { return asks_[asks_.size() - 1 - (sent_ - number)]; }
    // Sent before the scene: it only tells its answer apart from the others
    // (what shots pay is the scene's bet or what was asked since).
    bool BeforeScene(uint32_t number) const { return number <= scene_; }
    uint16_t Expected(const World& w, const Ask& ask) const { return ask.unlock ? ask.sent : w.Expect(ask.sent); }
    uint16_t Current(const World& w) const;
    // The oldest open request was taken and its answer lost.
    void DropOldest(World& w) const;
    // The answer `level` taken for request `number`, an unlock's (as asked)
    // when `unlock`; `lost` of the requests before it lost their answers.
    void Take(World& w, uint32_t number, uint32_t lost, uint16_t level, bool unlock) const;
    void Send(uint16_t level, bool unlock);
    void Hear(uint16_t level, bool unlock);
    // The likeliest of `next_`, as the histories from now on.
    void Keep();

    // Likeliest first; never empty.
    std::vector<World> worlds_;
    // The histories one message makes of them (kept to spare the allocation).
    std::vector<World> next_;
    // The bet the scene wants asked again (-1: none).
    int32_t again_ = -1;
    // Requests sent this session, the last of them, and how many had been
    // sent when the last scene came.
    uint32_t sent_ = 0;
    std::deque<Ask> asks_;
    uint32_t scene_ = 0;
    // The shots whose echo may still come, each with the number of requests
    // sent before it.
    struct Shot {
        uint32_t bullet;
        uint32_t before;
    };
    std::deque<Shot> shots_;
    // The bets the server answered this session (one bit per level): only
    // those can come again as copies.
    uint32_t heard_ = 0;
    int32_t unlocked_ = -1;
};
