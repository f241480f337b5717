/*
 * Plays a coin reward: coins laid out in rows at a start point rise, fall past it, bounce back up
 * to their row, wait, and then fly straight to a target with three fading trail copies. Start lays
 * the coins out and picks the sprite, and Update moves each coin through states 1 to 5. Columns
 * are released one by one, so the coins leave in a wave. When every coin has arrived, funcArrived
 * is called once with arrivalSeat and the group is marked finished. Each arrival plays a sound.
 */
#include "scene/CoinGroup.h"

#include <cmath>

#include "scene/SceneResources.h"
#include "scene/SpriteCache.h"

namespace {
constexpr int32_t kReleaseStep = 30;  // ms between two columns
constexpr int32_t kTrailStep = 20;
constexpr float kSpacing = 50;
const char kArrivalSound[] = "gold";
} // namespace

CoinGroup::CoinGroup(FishLayer*) {}

bool CoinGroup::Start(const clan::Point& from, const clan::Point& to, uint32_t score, int32_t coinKind,
                      int32_t count, int32_t wait, float riseHeight)
{
    start_ = from;
    target_ = to;
    score_ = score;
    riseHeight_ = riseHeight;
    fallExtra_ = 50;
    wait_ = wait;
    releaseTimer_ = 0;
    releasedColumns_ = 0;
    arrivedCoins_ = 0;
    coins_.clear();
    // A negative count becomes zero, which lays out no coins and returns false.
    if (count < 0) count = 0;
    velocities_.assign(size_t(count), clan::Pointf());
    Layout(count);
    // Only a successful start clears finished_.
    if (count == 0) return false;
    GetSpriteCache().GetCoinSprite(sprite_, coinKind);
    if (sprite_.is_null()) return false;
    sprite_.restart();
    finished_ = false;
    return true;
}

void CoinGroup::Layout(int32_t n)
{
    // With 5 per row and 7 coins, the half width is 125 and the top row starts 25 above the start
    // point; coin 6 sits at column 1, row 1, that is 50 px right of x0 and 50 px below y0.
    const float halfWidth = n > coinsPerRow_ ? 25.f * float(coinsPerRow_) : 25.f * float(n);
    const float x0 = float(start_.x) - halfWidth;
    const float y0 = float(start_.y) - 25.f * float(n / coinsPerRow_);
    for (int32_t i = 0; i < n; ++i) {
        Coin coin;
        coin.position = clan::Pointf(x0 + float(i % coinsPerRow_) * kSpacing, y0 + float(i / coinsPerRow_) * kSpacing);
        coin.trail1 = coin.trail2 = coin.trail3 = coin.position;
        coin.wait = wait_;
        coin.state = 1;
        coin.phaseDistance = riseHeight_;
        coin.bounceDistance = fallExtra_;
        const float dx = float(target_.x) - coin.position.x, dy = float(target_.y) - coin.position.y;
        // The flight distance is measured here, from the laid-out position; rising, falling and
        // bouncing bring the coin back to that height, give or take the last step's overshoot.
        coin.distanceToTarget = std::sqrt(dx * dx + dy * dy);
        coins_.push_back(coin);
    }
}

void CoinGroup::ShiftTrail(Coin& coin) const
{
    // The trail only moves once trailTimer reaches kTrailStep; Update resets the timer after every
    // state has used it.
    if (coin.trailTimer < kTrailStep) return;
    coin.trail3 = coin.trail2;
    coin.trail2 = coin.trail1;
    coin.trail1 = coin.position;
}

void CoinGroup::Update(int dt)
{
    // While the start delay runs, nothing moves and Draw shows nothing.
    if (startDelay_ > 0) {
        startDelay_ -= dt;
        return;
    }
    if (sprite_.is_null()) return;
    sprite_.update(dt);

    const int32_t count = int32_t(coins_.size());
    if (releasedColumns_ <= count) {
        releaseTimer_ += dt;
        // Every 30 ms another column is released, until all count are.
        if (releaseTimer_ >= kReleaseStep) {
            releaseTimer_ = 0;
            if (releasedColumns_ < count) ++releasedColumns_;
        }
    }
    const float step = float(riseSpeed_) / 1000.f * float(dt);
    for (int32_t i = 0; i < count; ++i) {
        Coin& coin = coins_[size_t(i)];
        // Column 0 moves at once, column 1 after the first step, and so on.
        const bool released = releasedColumns_ >= i % coinsPerRow_;
        coin.trailTimer += dt;
        switch (coin.state) {
        case 1:
            ShiftTrail(coin);
            if (released) {
                coin.phaseDistance -= step;
                coin.position.y -= step;
            }
            if (coin.phaseDistance <= 0) {
                // The fall covers the rise plus fallExtra_, ending fallExtra_ below the start.
                coin.phaseDistance = riseHeight_ + fallExtra_;
                coin.state = 2;
            }
            break;
        case 2:
            ShiftTrail(coin);
            if (released) {
                coin.phaseDistance -= step;
                coin.position.y += step;
            }
            if (coin.phaseDistance <= 0) {
                // The bounce then climbs back fallExtra_ to the start height.
                coin.phaseDistance = 0;
                coin.state = 3;
            }
            break;
        case 3:
            ShiftTrail(coin);
            if (released) {
                coin.bounceDistance -= step;
                coin.position.y -= step;
            }
            if (coin.bounceDistance <= 0) {
                coin.bounceDistance = 0;
                coin.state = 4;
            }
            break;
        case 4:
            coin.wait -= dt;
            ShiftTrail(coin);
            if (coin.wait <= 0) {
                coin.wait = 0;
                coin.state = 5;
                const float a = std::atan2(float(target_.y) - coin.position.y, float(target_.x) - coin.position.x);
                velocities_[size_t(i)] =
                    clan::Pointf(std::cos(a), std::sin(a)) * (float(flightSpeed_) / 1000.f);
            }
            break;
        case 5: {
            const clan::Pointf v = velocities_[size_t(i)];
            coin.distanceToTarget -= std::sqrt(v.x * v.x + v.y * v.y) * float(dt);
            if (coin.distanceToTarget <= 0) {
                GetSceneResources().PlayEffect(kArrivalSound);
                ++arrivedCoins_;
                // State 0 falls to the default case, so an arrived coin neither moves nor counts
                // again.
                coin.state = 0;
            } else {
                ShiftTrail(coin);
                coin.position += v * float(dt);
            }
            break;
        }
        default:
            break;
        }
        if (coin.trailTimer >= kTrailStep) coin.trailTimer = 0;
    }
    // Resetting the count after the call keeps funcArrived from firing again on later updates.
    if (count > 0 && arrivedCoins_ >= count) {
        funcArrived.invoke(this, arrivalSeat);
        arrivedCoins_ = 0;
        finished_ = true;
    }
}

void CoinGroup::Draw(clan::Canvas& canvas)
{
    if (sprite_.is_null() || startDelay_ >= 1) return;
    for (const Coin& coin : coins_) {
        sprite_.set_alpha(1.0f);
        sprite_.draw(canvas, coin.position.x, coin.position.y);
        // The trail copies get weaker, from 0.5 down to 0.1 alpha, the further back they are.
        sprite_.set_alpha(0.5f);
        sprite_.draw(canvas, coin.trail1.x, coin.trail1.y);
        sprite_.set_alpha(0.3f);
        sprite_.draw(canvas, coin.trail2.x, coin.trail2.y);
        sprite_.set_alpha(0.1f);
        sprite_.draw(canvas, coin.trail3.x, coin.trail3.y);
    }
    sprite_.set_alpha(1.0f);
}
