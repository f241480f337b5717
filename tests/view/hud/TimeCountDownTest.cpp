/*
 * Tests for the count-down timer. Layout writes layout XML into bin/Resources under a temporary
 * program folder, and Load reads it there by bare name. The fixture's hook builds each
 * numbercomponent tag as a NumberComponent with a ten-cell digit strip. Each test loads a layout
 * in one mode and then drives SetTime, Start, Stop, AddTime and Update, checking the digits, which
 * parts each mode needs, and what happens at zero.
 */
#include "HudFixture.h"

#include "base/AppSettings.h"
#include "clan/Exception.h"
#include "support/TempDir.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"
#include "ui/NumberComponent.h"
#include "view/hud/TimeCountDown.h"

#include <filesystem>
#include <fstream>

namespace {

// The back image gives the timer its 160 x 48 size, and each digit's pos is the point its display
// is centred on.
const char* const kFullLayout = R"(<gui>
  <imageview id="back" geom="0,0,160,48"/>
  <numbercomponent id="hour" pos="30,24"/>
  <numbercomponent id="min" pos="80,24"/>
  <numbercomponent id="sec" pos="130,24"/>
</gui>)";

// 3,600,000 + 120,000 + 5,000 = 3,725,000 ms.
constexpr uint32_t kOneHourTwoMinutesFiveSeconds = 3600000 + 2 * 60000 + 5000;

struct TimeCountDownTest : HudFixture {
    // One program folder for the suite: reading the settings takes a while.
    static inline TempDir* dir = nullptr;
    TimeCountDown* timer = new TimeCountDown(root);
    int finished = 0;

    static void SetUpTestSuite()
    {
        dir = new TempDir;
        // Pointing the settings at a program inside the temporary folder gives Layout a place to
        // write that Load then reads.
        GetGlobalSettings().ParseCommandLine({*dir / "bin/client"}, *dir / "bin/client");
        clan::GUIXMLLoaderVersion_1_0::install();
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    TimeCountDownTest()
    {
        // Only the corner matters: Load takes the size from the back image, giving 600..760 by
        // 10..58.
        timer->set_geometry(clan::Rect(600, 10, 601, 11));
        timer->func_create_custom_component().set(
            [](clan::GUIComponent* parent, const std::string& tag, const tinyxml2::XMLElement&) -> clan::GUIComponent* {
                // Other tags return null and are left to the loader.
                if (tag != "numbercomponent")
                    return nullptr;
                auto* n = new NumberComponent(parent);
                n->set_image(Picture("timer_digits", 12 * 10, 16));
                return n;
            });
        timer->func_finished.set([this] { ++finished; });
    }
    void Layout(const std::string& name, const std::string& xml)
    {
        // Without a shell: forking a sanitized test process is slow.
        std::filesystem::create_directories(*dir / "bin/Resources");
        // Written in binary so the XML bytes reach the file as given.
        std::ofstream(*dir / ("bin/Resources/" + name), std::ios::binary) << xml;
    }
    static clan::Point Centre(const NumberComponent* n)
    {
        const clan::Rect g = n->get_geometry();
        // Integer halves, so the centre of an odd width rounds down.
        return clan::Point(g.left + g.get_width() / 2, g.top + g.get_height() / 2);
    }
};

TEST_F(TimeCountDownTest, TheLayoutGivesTheSizeAndTheDigitsCentredOnTheirPlaces)
{
    Layout("timer.xml", kFullLayout);
    EXPECT_TRUE(timer->Load(TimeCountDown::kHoursMinutesSeconds, "timer.xml"));
    EXPECT_EQ(timer->get_geometry(), clan::Rect(600, 10, 760, 58));
    timer->SetTime(int32_t(kOneHourTwoMinutesFiveSeconds));
    EXPECT_EQ(timer->GetHours()->get_number(), 1);
    EXPECT_EQ(timer->GetMinutes()->get_number(), 2);
    EXPECT_EQ(timer->GetSeconds()->get_number(), 5);
    // The digit positions are relative to the timer, not the screen.
    EXPECT_EQ(Centre(timer->GetSeconds()), clan::Point(130, 24));
    EXPECT_FALSE(timer->GetSeconds()->get_accept_input_msg());

    timer->SetTime(59000);
    EXPECT_EQ(timer->GetSeconds()->get_number(), 59);
    // The display's width follows its digits, but its centre stays on the layout's point.
    EXPECT_EQ(timer->GetSeconds()->get_width(), 20) << "two digits, no sign";
    EXPECT_EQ(Centre(timer->GetSeconds()), clan::Point(130, 24)) << "wider, still centred";
}

TEST_F(TimeCountDownTest, MinutesAndSecondsDoNotWrapTheMinutes)
{
    Layout("timer.xml", kFullLayout);
    timer->Load(TimeCountDown::kMinutesSeconds, "timer.xml");
    // In this mode no hours display exists, so the whole count goes to the minutes: 62, not 2.
    EXPECT_EQ(timer->GetHours(), nullptr);
    timer->SetTime(int32_t(kOneHourTwoMinutesFiveSeconds));
    EXPECT_EQ(timer->GetMinutes()->get_number(), 62);
    EXPECT_EQ(timer->GetSeconds()->get_number(), 5);
}

TEST_F(TimeCountDownTest, MissingPartsThrowWithTheirClassNames)
{
    Layout("noback.xml", R"(<gui><numbercomponent id="min" pos="1,1"/><numbercomponent id="sec" pos="2,2"/></gui>)");
    Layout("nohour.xml", R"(<gui><imageview id="back" geom="0,0,10,10"/>
        <numbercomponent id="min" pos="1,1"/><numbercomponent id="sec" pos="2,2"/></gui>)");
    // The mode numbers are the test's own cases: mode 2 fails without back, mode 1 fails without
    // hour, and modes 2 and 3 load without hour.
    const struct {
        int32_t mode;
        const char* file;
        const char* error;  // null: loads
    } cases[] = {
        {2, "noback.xml", "Cannot find ImageView named item: back"},
        {1, "nohour.xml", "Cannot find NumberComponent named item: hour"},
        {2, "nohour.xml", nullptr},
        {3, "nohour.xml", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " mode " + std::to_string(c.mode));
        auto* t = new TimeCountDown(root);
        // Copies the fixture's hook so each fresh timer builds the same digit displays.
        t->func_create_custom_component() = timer->func_create_custom_component();
        if (c.error) {
            try {
                t->Load(c.mode, c.file);
                ADD_FAILURE() << "loaded";
            } catch (const clan::Exception& e) {
                EXPECT_EQ(e.get_message(), c.error);
            }
        } else {
            EXPECT_NO_THROW(t->Load(c.mode, c.file));
        }
        delete t;
    }
}

TEST_F(TimeCountDownTest, ReachingZeroFiresOnceAndRewindsToTheTotal)
{
    Layout("timer.xml", kFullLayout);
    timer->Load(TimeCountDown::kMinutesSeconds, "timer.xml");
    // Until Start, Update leaves the time alone.
    timer->SetTime(1500);
    timer->Update(1000);
    EXPECT_EQ(timer->GetRemaining(), 1500u) << "not started";
    timer->Start();
    timer->Update(1000);
    EXPECT_EQ(timer->GetRemaining(), 500u);
    EXPECT_EQ(finished, 0);
    // A 2000 ms step against 500 ms left fires once and rewinds to the 1500 ms total. The timer
    // then stands in kReset, and 1500 ms shows as 1 second.
    timer->Update(2000);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(timer->GetRemaining(), 1500u);
    EXPECT_EQ(timer->GetState(), TimeCountDown::kReset);
    EXPECT_EQ(timer->GetSeconds()->get_number(), 1);
    timer->Update(1000);
    EXPECT_EQ(finished, 1) << "a reset count-down stands";
}

TEST_F(TimeCountDownTest, AZeroTimeFiresOnEveryUpdate)
{
    Layout("timer.xml", kFullLayout);
    timer->Load(TimeCountDown::kMinutesSeconds, "timer.xml");
    // A zero time fires on each Update, even without Start.
    timer->SetTime(0);
    for (int i = 1; i <= 3; ++i) {
        timer->Update(16);
        EXPECT_EQ(finished, i);
    }
    timer->SetTime(-5000);  // a negative time counts as none
    EXPECT_EQ(timer->GetRemaining(), 0u);
}

TEST_F(TimeCountDownTest, StopRewindsAndStartCountsFromTheTotal)
{
    Layout("timer.xml", kFullLayout);
    timer->Load(TimeCountDown::kMinutesSeconds, "timer.xml");
    timer->SetTime(10000);
    timer->Start();
    timer->Update(4000);
    // Stop rewinds to the total and ignores Updates; Start then counts from the total again.
    timer->Stop();
    EXPECT_EQ(timer->GetState(), TimeCountDown::kStopped);
    EXPECT_EQ(timer->GetRemaining(), 10000u);
    timer->Update(4000);
    EXPECT_EQ(timer->GetRemaining(), 10000u);
    timer->Start();
    timer->Update(4000);
    EXPECT_EQ(timer->GetRemaining(), 6000u);
    // AddTime raises both values: 6000 + 30000 = 36000 remaining, and a 10000 + 30000 = 40000
    // total.
    timer->AddTime(30000);
    EXPECT_EQ(timer->GetRemaining(), 36000u);
    EXPECT_EQ(timer->GetTotal(), 40000);
    EXPECT_EQ(timer->GetSeconds()->get_number(), 36);
}

} // namespace
