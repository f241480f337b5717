#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "tests/script/ScriptApiTestSupport.h"

namespace fs = boost::filesystem;

namespace {

// Our packages from assets/scripts/, copied to a folder of the test's own
// (an expired package would be deleted at close), loaded with the keys the
// client uses in room 3 with match 1, and called as the client calls them.
struct OurPackages : ScriptApiFixture {
    fs::path root;

    void SetUp() override
    {
        const char* sourceDir = std::getenv("TC_SOURCE_DIR");
        ASSERT_NE(sourceDir, nullptr);
        root = fs::path(::testing::TempDir()) / fs::unique_path("packages-%%%%%%%%");
        const fs::path source = fs::path(sourceDir) / "assets" / "scripts";
        for (fs::recursive_directory_iterator it(source), end; it != end; ++it) {
            const fs::path target = root / fs::relative(it->path(), source);
            if (fs::is_directory(it->path())) {
                fs::create_directories(target);
            } else {
                fs::copy_file(it->path(), target);
            }
        }
        PinTimeZone();
        LoadAt(Local(2025, 3, 14, 10, 15, 30));
    }

    // A fresh interpreter that loads the packages at `now`, as the client
    // does on entering room 3 with match 1.
    void LoadAt(std::int64_t now)
    {
        t.host.Close();
        t.host.Init();
        t.now = now;
        t.host.SetRootPath(root.string());
        ::testing::internal::CaptureStderr(); // their load lines
        for (const char* key : {"Activity", "Room3", "Match1"}) {
            t.host.LoadScripts(key);
        }
        loadLines = ::testing::internal::GetCapturedStderr();
    }
    ~OurPackages() override
    {
        t.host.Close();
        if (!root.empty()) {
            fs::remove_all(root);
        }
    }

    std::string loadLines;
};

TEST_F(OurPackages, LoadCleanly)
{
    EXPECT_TRUE(t.log.empty()) << t.log.front();
    EXPECT_EQ(loadLines, "activity: loaded, API Vornix-2.0\nroom: loaded for room 7\nmatch: loaded\n");
}

TEST_F(OurPackages, ButtonClicks)
{
    // Both tips let the click go on.
    EXPECT_FALSE(t.host.CallCommand("ClickBtn", "btn_recharge"));
    EXPECT_FALSE(t.host.CallCommand("ClickBtn", "btn_package"));
    EXPECT_EQ(calls.prompts, (std::vector<std::string>{"充值活动进行中：每次充值加送 10% 金币/3",
                                                       "本房间周末活动：宝箱掉落翻倍/3"}));
    EXPECT_FALSE(t.host.CallCommand("ClickBtn", "btn_close"));
    EXPECT_TRUE(t.log.empty());
}

TEST_F(OurPackages, LackBulletInTheGamesGroup)
{
    EXPECT_TRUE(t.host.CallFunction("tarq4", "LackBullet", {1200, 150, 200}));
    EXPECT_EQ(calls.prompts, std::vector<std::string>{"金币不足：本炮需要 200，余额 150，已降低炮台倍数/3"});
    EXPECT_TRUE(t.log.empty());
}

// The view adds the balance and the price at the room's lowest bet: the text
// says what really happens, once per balance however often the trigger is pressed.
TEST_F(OurPackages, LackBulletTellsALoweredBetFromABrokePlayerOncePerBalance)
{
    const char* const lowered = "金币不足：本炮需要 1000，余额 250，已降低炮台倍数/3";
    const char* const broke = "金币不足：最低倍数需要 10，余额 5，无法发炮/3";
    const struct {
        std::vector<double> args;  // score, bullets, price, balance, lowest price
        const char* prompt;        // null: nothing new
    } presses[] = {
        {{0, 0, 1000, 250, 10}, lowered},
        {{0, 0, 1000, 250, 10}, nullptr},
        {{0, 0, 1000, 5, 10}, broke},
        {{0, 0, 1000, 5, 10}, nullptr},
        {{0, 0, 1000, 5, 10}, nullptr},
        {{0, 0, 1000, 250, 10}, lowered},
    };
    for (const auto& press : presses) {
        calls.prompts.clear();
        EXPECT_TRUE(t.host.CallFunction("tarq4", "LackBullet", press.args));
        EXPECT_EQ(calls.prompts, press.prompt ? std::vector<std::string>{press.prompt} : std::vector<std::string>{})
            << press.args[3];
    }
    EXPECT_TRUE(t.log.empty());
}

TEST_F(OurPackages, MatchSignUpAndStages)
{
    EXPECT_TRUE(t.host.CallCommand("Match", "SignSuccess"));
    EXPECT_TRUE(t.host.CallFunction("Match", "MatchingStageChanged", {0, 3}));
    EXPECT_TRUE(t.host.CallFunction("Match", "MatchingStageChanged", {3, 9})); // no title: no prompt
    EXPECT_EQ(calls.prompts,
              (std::vector<std::string>{"报名成功！比赛开始前请留在房间内/5", "比赛进入决赛/3"}));
    const struct {
        const char* key;
        const char* title;
    } titles[] = {{"MatchingStageTitle_0", "预赛"},
                  {"MatchingStageTitle_1", "复赛"},
                  {"MatchingStageTitle_2", "半决赛"},
                  {"MatchingStageTitle_3", "决赛"},
                  {"MatchingStageTitle_4", ""}};
    for (const auto& c : titles) {
        EXPECT_EQ(t.host.GetConfig(c.key), c.title) << c.key;
    }
    EXPECT_TRUE(t.log.empty());
}

// Timed notices cover the middle of the table for 5 s and take the clicks
// there. Frames every 10 s over a few days from a Friday's load: the room's
// reminder comes at weekends only, never within an hour of the last one; the
// activity's comes on the hour; no two come at once (the later one would
// replace the earlier). Every notice falls in the first minute of an hour or
// half hour, which tests/support/XvfbRun.h's QuietLocalClock relies on.
TEST_F(OurPackages, TimedNoticesComeAtWeekendsAndOnTheHour)
{
    const std::string roomTip = "本房间周末活动：宝箱掉落翻倍/5";
    const std::string hourTip = "整点活动开始：十分钟内捕获奖励翻倍！/5";
    const struct {
        const char* name;
        int year, month, friday; // the load day
        int reminders;           // the room's, Saturday's and Sunday's together
        int hourNotices;         // the activity's, in the four days to Tuesday
    } stretches[] = {
        {"a plain weekend", 2025, 3, 14, 48, 96},
        {"the clocks go forward on Sunday", 2025, 3, 28, 47, 95},
        {"the clocks go back on Sunday", 2025, 10, 24, 48, 96},
    };
    for (const auto& s : stretches) {
        SCOPED_TRACE(s.name);
        LoadAt(Local(s.year, s.month, s.friday, 10, 15, 30));
        ASSERT_EQ(t.host.GetCronTimerCount(), 3u);
        const std::int64_t end = Local(s.year, s.month, s.friday + 4, 10, 15, 30); // Tuesday
        std::int64_t lastReminder = 0;
        int reminders = 0, hourNotices = 0;
        ::testing::internal::CaptureStderr(); // the activity's log lines
        for (t.now += 10; t.now < end; t.now += 10) {
            calls.prompts.clear();
            t.host.UpdateCronTimers();
            if (calls.prompts.empty()) {
                continue;
            }
            std::tm local{};
            const std::time_t now = static_cast<std::time_t>(t.now);
            localtime_r(&now, &local);
            char when[32];
            std::strftime(when, sizeof when, "%a %F %T", &local);
            ASSERT_EQ(calls.prompts.size(), 1u) << when;
            EXPECT_EQ(local.tm_min % 30, 0) << when;
            if (calls.prompts[0] == hourTip) {
                EXPECT_EQ(local.tm_min, 0) << when;
                ++hourNotices;
                continue;
            }
            ASSERT_EQ(calls.prompts[0], roomTip) << when;
            EXPECT_TRUE(local.tm_wday == 0 || local.tm_wday == 6) << when;
            EXPECT_GE(t.now - lastReminder, 3600) << when;
            lastReminder = t.now;
            ++reminders;
        }
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(reminders, s.reminders);
        EXPECT_EQ(hourNotices, s.hourNotices);
        EXPECT_TRUE(t.log.empty());
    }
}

} // namespace
