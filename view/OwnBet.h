#pragma once
// The own cannon's bet as the game server holds it.
//
// The server takes bet requests and fire requests in the order they were
// sent, clamps a requested bet to its table's limits and answers each bet
// request with the bet it applied. So a fire request is charged at what the
// newest bet request made of the bet, whether its answer came yet or not:
// that is the bet a shot is priced at here. Answers only tell where the
// server's clamp differs from the one we foresaw; an answer repeated, lost,
// late or sent before the server last set the bet itself changes nothing.
#include <cstddef>
#include <cstdint>
#include <deque>

class OwnBet {
public:
    // The server set the bet itself (the table's scene): nothing from
    // before is outstanding, and its limits are as the scene told them.
    void Reset(uint16_t level);

    // The bet a fire request sent now is charged at.
    uint16_t Current() const { return asks_.empty() ? settled_ : asks_.back().expected; }

    // A request for `level` went out; `level` is already within the limits
    // the server told (the client clamps as the server does).
    void Asked(uint16_t level);
    // An unlock request for `level` went out: the server makes the unlocked
    // level the bet as it takes the request, and says so when it answers.
    void Unlocking(uint16_t level) { asks_.push_back({level, level}); }

    // The server's answer: the bet it applied for a request. False when it
    // answers nothing outstanding.
    bool Answered(uint16_t level);

    // What the server makes of a request for `level`, with the limits its
    // answers showed.
    uint16_t Expect(uint16_t level) const;

    size_t Outstanding() const { return asks_.size(); }

private:
    struct Ask {
        uint16_t sent;
        uint16_t expected;
    };
    std::deque<Ask> asks_;
    // The bet once every request is answered.
    uint16_t settled_ = 0;
    // Limits only the server's answers showed (a level; -1: none), and the
    // highest and lowest bets it applied as asked since it last set the bet.
    int32_t highest_ = -1;
    int32_t lowest_ = -1;
    int32_t highestTaken_ = -1;
    int32_t lowestTaken_ = -1;
    // Answers to requests from before the server last set the bet that may
    // still come.
    size_t owedFromBefore_ = 0;
};
