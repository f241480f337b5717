// What one bet answer costs the table's thread: on a clean wire (each request
// answered as asked), on a wire in its worst shape for the bookkeeping
// (requests piled up, answers that fit many histories), and with as many
// requests held as the bookkeeping keeps.
#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

constexpr int kAnswers = 20000;

template <class F>
double MicrosPerAnswer(F&& play)
{
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        play();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count() / kAnswers);
    }
    return best;
}

} // namespace

int main()
{
    unsigned sink = 0;
    const double clean = MicrosPerAnswer([&] {
        OwnBet bet;
        bet.Reset(MultipleIndexOfValue(100));
        for (int i = 0; i < kAnswers; ++i) {
            const uint16_t level = uint16_t(1 + i % 13);
            bet.Asked(level);
            bet.Answered(level);
            sink += bet.Current();
        }
    });
    const double worst = MicrosPerAnswer([&] {
        std::mt19937 random(1);
        OwnBet bet;
        bet.Reset(MultipleIndexOfValue(100));
        for (int i = 0; i < 40; ++i)
            bet.Asked(uint16_t(1 + random() % 13));
        for (int i = 0; i < kAnswers; ++i) {
            bet.Answered(uint16_t(1 + random() % 13));
            bet.Asked(uint16_t(1 + random() % 13));
            sink += bet.Current();
        }
    });
    // Requests held up to the bound, topped up after each answer.
    const double full = MicrosPerAnswer([&] {
        std::mt19937 random(2);
        OwnBet bet;
        bet.Reset(MultipleIndexOfValue(100));
        for (int i = 0; i < kAnswers; ++i) {
            while (bet.Held() < OwnBet::kMostHeld)
                bet.Asked(uint16_t(1 + random() % 13));
            bet.Answered(uint16_t(1 + random() % 13));
            sink += bet.Current();
        }
    });
    std::printf("checksum: %u\n", sink & 0xFFFF);
    std::printf("own_bet_answer_clean_us: %.2f us\n", clean);
    std::printf("own_bet_answer_worst_us: %.1f us\n", worst);
    std::printf("own_bet_answer_full_us: %.1f us\n", full);
    return 0;
}
