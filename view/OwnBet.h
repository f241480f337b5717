#pragma once
// The own cannon's bet as the game server holds it.
//
// The server takes bet requests and fire requests in the order they were
// sent, clamps a requested bet to its table's limits (which may be narrower
// than the table told) and answers each bet request with the bet it applied;
// the answer names no request, and it may be lost, come twice or come again
// late. So a shot is priced at what the server makes of the last bet asked
// for, whether its answer came yet or not, and answers are never counted:
// - an answer that equals what an unanswered request foresaw, or what it
//   asked for, ends that request and the ones before it;
// - one that brings a bet not asked for this session nor answered since the
//   scene shows a limit of the server's we did not know: the first open
//   request it can be the clamp of met it (no limit lies inside a bet the
//   server applied as asked since the scene). That request stays open, so
//   its own answer, should it still come, undoes the reading;
// - any other answer is a repeat or a late copy and changes nothing;
// - a scene sets the bet and drops the limits the answers before it showed.
//   The last request may have been taken before it or be taken after it
//   (its answer may be lost, and copies make any count of answers a guess),
//   so a scene whose bet is not the one shots were priced at has that bet
//   asked again: what the server makes of the old request no longer matters.
#include <cstddef>
#include <cstdint>
#include <deque>

class OwnBet {
public:
    // A new game session: nothing asked, learned or unlocked before counts.
    void Restart();

    // The server set the bet itself (the table's scene). The bet shots were
    // priced at when the scene's is another (-1: none): it is to be asked
    // again.
    int32_t Reset(uint16_t level);

    // The bet a fire request sent now is charged at.
    uint16_t Current() const;

    // A request for `level` went out; `level` is already within the limits
    // the server told (the client clamps as the server does).
    void Asked(uint16_t level);
    // An unlock request for `level` went out: the server makes the unlocked
    // level the bet as it takes the request, and says so when it answers.
    void Unlocking(uint16_t level);

    // The server's answer: the bet it applied for a request. False when it
    // tells nothing new (a repeat, a late copy).
    bool Answered(uint16_t level);
    // The server unlocked `level` for the own chair. False for a repeat: a
    // level not above one it unlocked before.
    bool Unlocked(uint16_t level);

    // What the server makes of a request for `level`, with the limits its
    // answers showed.
    uint16_t Expect(uint16_t level) const;

private:
    void Sent(uint16_t level, uint16_t expected);

    struct Ask {
        uint16_t sent;
        uint16_t expected;
        bool sinceScene;
        // Read as clamped to a limit an answer showed: its own answer may
        // still come and undo that reading.
        bool clamped;
    };
    // Whether `level` can be what the server made of `ask` at a limit.
    bool ClampFits(const Ask& ask, uint16_t level) const;
    // Unanswered requests, oldest first (some answers are lost). Those from
    // before the scene only tell later answers apart from limits.
    std::deque<Ask> asks_;
    // The bet when nothing was asked since the scene.
    uint16_t settled_ = 0;
    // Limits only the server's answers showed (a level; -1: none).
    int32_t highest_ = -1;
    int32_t lowest_ = -1;
    // The highest and lowest bets the server applied as asked since the
    // scene (a level; -1: none).
    int32_t highestTaken_ = -1;
    int32_t lowestTaken_ = -1;
    // The bets asked for this session, and those and the ones answered since
    // the scene (one bit per level): an answer bringing one shows no limit.
    uint32_t asked_ = 0;
    uint32_t known_ = 0;
    int32_t unlocked_ = -1;
};
