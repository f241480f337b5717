/*
 * Declares one flight of coins from a catch point to a seat. Start sets the group up and reports
 * whether the flight began. Update moves each coin through the phases listed on its state, and
 * Draw paints the coins. funcArrived fires once the last coin is in. The fish layer checks
 * IsFinished to drop a group, and it reads the score, kind and flag getters to pay the seat.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "clan/Callback.h"
#include "clan/Point.h"
#include "clan/Sprite.h"

namespace clan {
class Canvas;
}
class FishLayer;

// Coins that jump up at a caught fish, fall, bounce, wait and fly to a seat.
class CoinGroup {
public:
    // One coin's place, the three trail points kept with it, and its progress through the current
    // phase.
    struct Coin {
        clan::Pointf position, trail1, trail2, trail3;
        int32_t wait = 0;
        int32_t state = 0;  // 1 rise, 2 fall, 3 bounce, 4 wait, 5 fly, 0 arrived
        int32_t trailTimer = 0;
        float phaseDistance = 0;
        float bounceDistance = 0;
        float distanceToTarget = 0;
    };

    explicit CoinGroup(FishLayer* owner);

    // A false return means no flight was set up; the fish layer then pays the score to the seat at
    // once.
    bool Start(const clan::Point& from, const clan::Point& to, uint32_t score, int32_t coinKind, int32_t count,
               int32_t wait, float riseHeight);
    void Update(int dt);
    void Draw(clan::Canvas& canvas);

    uint32_t GetScore() const { return score_; }
    void SetScore(uint32_t score) { score_ = score; }
    bool IsFinished() const { return finished_; }
    void SetFinished(bool finished) { finished_ = finished; }
    int32_t GetArrivalKind() const { return arrivalKind_; }
    void SetArrivalKind(int32_t kind) { arrivalKind_ = kind; }
    bool GetArrivalFlag() const { return arrivalFlag_; }
    void SetArrivalFlag(bool flag) { arrivalFlag_ = flag; }
    void SetStartDelay(int32_t ms) { startDelay_ = ms; }
    // Zero or a negative count becomes 1, so a row never holds fewer than one coin.
    void SetCoinsPerRow(int32_t n) { coinsPerRow_ = n > 0 ? n : 1; }

    const std::vector<Coin>& GetCoins() const { return coins_; }
    int32_t GetStartDelay() const { return startDelay_; }

    // Called once, when the last coin has arrived; the seat rides along.
    clan::Callback<void(CoinGroup*, uint16_t)> funcArrived;
    // Set by the fish layer before the group is stored, and handed back through funcArrived.
    uint16_t arrivalSeat = 0;

private:
    void Layout(int32_t count);
    void ShiftTrail(Coin& coin) const;

    std::vector<Coin> coins_;
    std::vector<clan::Pointf> velocities_;
    clan::Sprite sprite_;
    clan::Point start_, target_;
    float riseHeight_ = 150;
    float fallExtra_ = 30;
    int32_t riseSpeed_ = 600;
    int32_t wait_ = 200;
    // Starts true, so a group that was never started reads as finished; the fish layer erases
    // finished groups without updating them.
    bool finished_ = true;
    uint32_t score_ = 0;
    int32_t flightSpeed_ = 1000;
    int32_t releasedColumns_ = 0;
    int32_t arrivedCoins_ = 0;
    int32_t releaseTimer_ = 0;
    int32_t coinsPerRow_ = 6;
    int32_t startDelay_ = 1000;
    bool arrivalFlag_ = false;
    int32_t arrivalKind_ = 0;
};
