// After the table has stood still (a modal box up), the sea is the sea of
// now: told as one table running on and the same table standing still for a
// while, with the spawn messages that came meanwhile read when it runs again.
#include "TableFixture.h"

#include <cmath>

using table::TableTest;

namespace {

constexpr int kFrame = 16;
constexpr int kKind = 4;  // 100 px/s on the path plus a bonus of 50
// A frame after the standstill walks the fish in steps of 50 ms, the running
// table in frames of 16 ms; each corner of the path drops a step's overshoot.
constexpr float kNear = 20;

struct Message {
    uint32_t id;
    uint32_t at;  // ms on the clock when it came
    uint32_t delay;
    int16_t group;
};

struct Standstill {
    const char* name;
    uint32_t from, to;       // the table stands still between these
    bool readAfterTheFrame;  // the box came before the frame's clock was read
    std::vector<Message> messages;
    std::vector<uint32_t> gone, swimming;  // what the running table shows at the end
};

using Places = std::map<uint32_t, std::vector<clan::Pointf>>;

class Table {
public:
    Table(FishLayer& layer, std::vector<Message> messages) : layer_(layer), waiting_(std::move(messages))
    {
        layer_.SetClock([this] { return now_; });
    }
    // Hands over what has come by now, as the session does after a frame.
    void Read()
    {
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (it->at > now_) {
                ++it;
                continue;
            }
            layer_.OnFishSpawn(it->id, kKind, table::kCorners, FishData::kNoMirror, {}, it->delay, it->group,
                               now_ - it->at);
            it = waiting_.erase(it);
        }
    }
    void Frame(uint32_t t)
    {
        now_ = t;
        layer_.Update(int(t - last_));
        last_ = t;
    }
    void RunTo(uint32_t end)
    {
        for (uint32_t t = last_ + kFrame; t <= end; t += kFrame) {
            Read();
            Frame(t);
        }
    }
    void StandStill(uint32_t until) { now_ = until; }
    Places Fish() const
    {
        Places out;
        for (const FishLayer::FishPtr& f : layer_.GetFish()) out[uint32_t(f->GetId())].push_back(f->GetPosition());
        return out;
    }

private:
    FishLayer& layer_;
    std::vector<Message> waiting_;
    uint32_t now_ = 0;
    uint32_t last_ = 0;
};

TEST_F(TableTest, AfterTheTableStoodStillTheFishAreWhereTheyWouldBeNow)
{
    // Before the standstill, at its start and all through it; the last
    // formation's fish come a second apart.
    const std::vector<Message> aMinute = {{1, 0, 0, -1},     {2, 900, 3000, -1}, {3, 20000, 0, -1},
                                          {4, 55000, 0, -1}, {5, 60500, 0, -1},  {6, 58000, 500, 3}};
    const Standstill cases[] = {
        {"ten seconds",
         1008,
         11008,
         false,
         {{1, 0, 0, -1}, {2, 900, 3000, -1}, {3, 1500, 0, -1}, {4, 6000, 0, -1}, {5, 10000, 0, -1},
          {6, 10900, 0, 3}},
         {1, 3},
         {2, 4, 5, 6}},
        {"a minute", 1008, 61008, false, aMinute, {1, 2, 3}, {4, 5, 6}},
        {"a minute, the messages read after the frame", 1008, 61008, true, aMinute, {1, 2, 3}, {4, 5, 6}},
    };
    for (const Standstill& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t end = c.to + 10 * kFrame;

        auto* runningLayer = new FishLayer(root_.get());
        runningLayer->set_geometry(clan::Rect(0, 0, table::kWidth, table::kHeight));
        runningLayer->LoadScene();
        Table running(*runningLayer, c.messages);
        running.RunTo(end);

        layer_->LoadScene();
        Table stood(*layer_, c.messages);
        stood.RunTo(c.from);
        stood.StandStill(c.to);
        if (c.readAfterTheFrame) {
            stood.Frame(c.to);
            stood.Read();
        } else {
            stood.Read();
            stood.Frame(c.to);
        }
        stood.RunTo(end);

        const Places expected = running.Fish(), seen = stood.Fish();
        for (uint32_t id : c.gone) EXPECT_EQ(expected.count(id), 0u) << "the case's fish " << id << " is not gone";
        for (uint32_t id : c.swimming) EXPECT_EQ(expected.count(id), 1u) << "the case's fish " << id << " is gone";
        for (const auto& [id, places] : expected) {
            auto it = seen.find(id);
            ASSERT_NE(it, seen.end()) << "fish " << id << " swims on the running table but not here";
            ASSERT_EQ(it->second.size(), places.size()) << "fish " << id;
            for (size_t i = 0; i < places.size(); ++i) {
                const float dx = it->second[i].x - places[i].x, dy = it->second[i].y - places[i].y;
                EXPECT_LT(std::hypot(dx, dy), kNear)
                    << "fish " << id << " #" << i << " at (" << it->second[i].x << ", " << it->second[i].y
                    << "), on the running table at (" << places[i].x << ", " << places[i].y << ")";
            }
        }
        for (const auto& [id, places] : seen)
            EXPECT_TRUE(expected.count(id)) << "fish " << id << " (" << places.size()
                                            << ") is shown, but its path has ended on the running table";
        delete runningLayer;
        layer_->SetClock(nullptr);
    }
}

} // namespace
