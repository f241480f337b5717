#include "base/AppSettings.h"
#include "app/SoundManager.h"

#include "WavFile.h"
#include "support/HangGuard.h"
#include "support/TempDir.h"
#include "support/TextLines.h"
#include "support/Until.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string wav = MakeWav(3000);
        for (const char* f : {"a.wav", "m1.wav", "f1.wav", "f2.wav", "bg.wav"})
            dir_.Write(std::string("bin/Resources/snd/") + f, wav);
        dir_.Write("bin/Resources/snd/bad.wav", "not a wav");
        dir_.Write("bin/Resources/snd.xml",
                   "<sndresource>"
                   "<item id='plain'><snd file='snd/a.wav'/><snd file='snd/missing.wav'/><snd file='snd/bad.wav'/></item>"
                   "<item id='male'><snd gender='1' file='snd/m1.wav'/></item>"
                   "<item id='both'><snd gender='1' file='snd/m1.wav'/><snd gender='2' file='snd/f1.wav'/></item>"
                   "<item id='mixed'><snd file='snd/a.wav'/><snd gender='2' file='snd/f2.wav'/></item>"
                   "<item id='bg'><snd type='1' file='snd/bg.wav'/></item>"
                   "<item id='odd'><snd type='5' file='snd/a.wav'/></item>"
                   "<item><snd file='snd/a.wav'/></item>"
                   "<item id='after'><snd file='snd/a.wav'/></item>"
                   "</sndresource>");
        GetGlobalSettings().ParseCommandLine({dir_ / "bin/client"}, dir_ / "bin/client");
        sound_.Init(0, dir_ / "bin/Resources/snd.xml");
        ASSERT_TRUE(sound_.IsAudioOpen()) << "the dummy audio driver should open";
        sound_.Load();
    }

    // SDL keeps per-thread state until it is shut down.
    static void TearDownTestSuite() { SDL_Quit(); }

    TempDir dir_;
    SoundManager sound_;
};

} // namespace

TEST_F(SoundManagerTest, PicksByGenderAndList)
{
    struct Case {
        const char* id;
        int gender;
        bool music;
        bool found;
    } cases[] = {
        {"plain", 0, false, true},  {"plain", 1, false, false}, {"plain", 2, false, false},
        {"male", 0, false, false},  {"male", 1, false, true},   {"male", 2, false, false},
        {"both", 0, false, true},   {"both", 1, false, true},   {"mixed", 1, false, true},
        {"bg", 0, false, false},    {"bg", 0, true, true},      {"odd", 0, false, false},
        {"after", 0, false, false}, {"unknown", 0, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sound_.PickSample(c.id, c.gender, c.music) != nullptr, c.found) << c.id << " " << c.gender;
    // "both" for gender 0 falls through to the gender-2 list, "mixed" for gender 1 too.
    EXPECT_EQ(sound_.PickSample("both", 0, false), sound_.PickSample("both", 2, false));
    EXPECT_EQ(sound_.PickSample("mixed", 1, false), sound_.PickSample("mixed", 2, false));
}

TEST_F(SoundManagerTest, FourthPlaybackReplacesTheQuietest)
{
    Mix_Chunk* chunk = sound_.PickSample("plain", 0, false);
    uint32_t channels[3];
    const float volumes[3] = {0.8f, 0.2f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        sound_.SetEffectVolume(volumes[i]);
        channels[i] = sound_.PlayEffect("plain");
        ASSERT_NE(channels[i], 0u);
    }
    sound_.SetEffectVolume(1.0f);
    EXPECT_EQ(sound_.PlayEffect("plain"), channels[1]);
    EXPECT_EQ(sound_.CountPlaying(chunk), SoundManager::kMaxPlaybacks);
    EXPECT_EQ(sound_.PlayEffect("unknown"), 0u);
}

TEST_F(SoundManagerTest, MusicKeepsOneLoopingChannel)
{
    Mix_Chunk* bg = sound_.PickSample("bg", 0, true);
    uint32_t first = sound_.PlayMusic("bg", 0, true);
    uint32_t second = sound_.PlayMusic("bg", 0, true);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(sound_.GetMusicChannel(), second);
    EXPECT_EQ(sound_.CountPlaying(bg), 1);
    sound_.SetMusicVolume(0.5f);
    EXPECT_EQ(Mix_Volume(static_cast<int>(second) - 1, -1), MIX_MAX_VOLUME / 2);
    sound_.StopMusic();
    EXPECT_EQ(sound_.CountPlaying(bg), 0);
    EXPECT_EQ(sound_.PlayMusic("unknown", 0, true), 0u);
    EXPECT_EQ(sound_.GetMusicChannel(), 0u);
}

TEST(SoundManager, MissingListLoadsNothing)
{
    SoundManager sound;
    sound.Init(0, "/nonexistent/snd.xml");
    sound.Load();
    EXPECT_EQ(sound.PickSample("plain", 0, false), nullptr);
    EXPECT_EQ(sound.PlayEffect("plain"), 0u);
    SDL_Quit();
}

// A FIFO in place of a recording is skipped, not waited on by the loader.
TEST(SoundManager, RecordingThatIsNoFileIsSkipped)
{
    TempDir dir;
    dir.Write("bin/Resources/snd/a.wav", MakeWav(3000));
    const std::string fifo = dir / "bin/Resources/snd/fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    dir.Write("bin/Resources/snd.xml",
              "<sndresource><item id='x'><snd file='snd/fifo.wav'/></item>"
              "<item id='y'><snd file='snd/a.wav'/></item></sndresource>");
    GetGlobalSettings().ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    SoundManager sound;
    sound.Init(0, dir / "bin/Resources/snd.xml");
    EXPECT_TRUE(ReturnsWithoutBlocking([&] { sound.Load(); }, [&] { close(open(fifo.c_str(), O_WRONLY)); }));
    EXPECT_EQ(sound.PickSample("x", 0, false), nullptr);
    EXPECT_NE(sound.PickSample("y", 0, false), nullptr);
    SDL_Quit();
}

namespace {

// Environment variables set for one scope, then put back as they were.
class ScopedEnvironment {
public:
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second.first)
                setenv(it->first.c_str(), it->second.second.c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    // A null value unsets the variable.
    void Set(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, std::make_pair(old != nullptr, std::string(old ? old : "")));
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

} // namespace

// As on a player's machine without a sound server: SDL, left to choose,
// settles on ALSA. An ALSA default that needs no card lists no device to SDL
// yet plays: the device opens. A default naming a missing card fails to open,
// and what alsa-lib says about it is in our debug log, never on stderr in
// lines of its own.
TEST(SoundManager, OpensAlsaWhereItPlaysAndLogsWhatAlsaSays)
{
    TempDir dir;
    ScopedEnvironment env;
    env.Set("SDL_AUDIODRIVER", nullptr);
    env.Set("AUDIODEV", nullptr);
    // No sound server answers, whatever runs on this machine.
    env.Set("PULSE_SERVER", ("unix:" + dir / "no-pulse").c_str());
    env.Set("PIPEWIRE_REMOTE", (dir / "no-pipewire").c_str());
    env.Set("ALSA_CONFIG_PATH", nullptr);
    const struct {
        const char* name;
        const char* config;
        bool opens;
        const char* logged; // what alsa-lib says, or null
    } cases[] = {
        {"a default that needs no card", "pcm.!default { type null }\n", true, nullptr},
        {"a default naming a missing card", "pcm.!default { type hw card \"nosuchcard\" }\n", false,
         "Cannot get card index for nosuchcard"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own each time: alsa-lib keeps a file it has read while
        // it looks unchanged.
        const std::string config = dir.Write("asound-" + std::to_string(++n) + ".conf", c.config);
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        std::string driver;
        bool opened = false;
        ::testing::internal::CaptureStderr();
        {
            SoundManager sound;
            sound.Init(0, dir / "snd.xml");
            const char* current = SDL_GetCurrentAudioDriver();
            driver = current ? current : "";
            opened = sound.IsAudioOpen();
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        SDL_Quit();
        EXPECT_EQ(opened, c.opens) << said;
        // A failed open closes SDL's audio again: its message names the driver.
        if (c.opens) {
            EXPECT_EQ(driver, "alsa");
        } else {
            EXPECT_NE(said.find("sound: cannot open audio: ALSA: "), std::string::npos) << said;
        }
        const std::vector<std::string> lines = testsupport::Lines(said);
        for (const std::string& line : lines)
            EXPECT_EQ(line.rfind("sound: ", 0), 0u) << "not a line of our log: " << line;
        if (c.logged) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.rfind("sound: alsa-lib ", 0) == 0 && line.find(c.logged) != std::string::npos;
            })) << said;
        }
    }
}

namespace {

// The ids of this process's threads.
std::set<std::string> Threads()
{
    std::set<std::string> ids;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* e = readdir(tasks))
            if (e->d_name[0] != '.')
                ids.insert(e->d_name);
        closedir(tasks);
    }
    return ids;
}

// How many of `ids` still run.
size_t Running(const std::set<std::string>& ids)
{
    const std::set<std::string> now = Threads();
    return size_t(std::count_if(ids.begin(), ids.end(), [&](const std::string& id) { return now.count(id) > 0; }));
}

} // namespace

// ALSA's null device takes sound as fast as the mixer makes it: left alone its
// thread keeps a core busy for nothing. The frame loop's check closes it, says
// so once, and no mixer thread is left. SDL's dummy driver, which waits a
// buffer's time per buffer as a card does, stays open.
TEST(SoundManager, AnOutputFasterThanRealTimeIsClosedOneThatPlaysStays)
{
    TempDir dir;
    ScopedEnvironment env;
    env.Set("AUDIODEV", nullptr);
    env.Set("PULSE_SERVER", ("unix:" + dir / "no-pulse").c_str());
    env.Set("PIPEWIRE_REMOTE", (dir / "no-pipewire").c_str());
    env.Set("ALSA_CONFIG_PATH", dir.Write("asound-null.conf", "pcm.!default { type null }\n").c_str());
    const struct {
        const char* driver;
        bool stays;
    } cases[] = {{"alsa", false}, {"dummy", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        env.Set("SDL_AUDIODRIVER", c.driver);
        std::string said;
        ::testing::internal::CaptureStderr();
        {
            SoundManager sound;
            const std::set<std::string> before = Threads();
            sound.Init(0, dir / "snd.xml");
            if (!sound.IsAudioOpen()) {
                ADD_FAILURE() << "did not open";
                continue;
            }
            // The mixer's thread, and any the driver started.
            std::set<std::string> mixer;
            for (const std::string& id : Threads())
                if (!before.count(id))
                    mixer.insert(id);
            EXPECT_FALSE(mixer.empty());
            // Waits for what is tested: the close, or two seconds of sound
            // taken by the one that plays. The deadline only stops a hang.
            EXPECT_TRUE(testsupport::Until(
                c.stays ? "two seconds of sound taken" : "the output's close",
                [&] {
                    const bool played = sound.FramesTaken() >= 2 * 44100;
                    sound.CheckOutput();
                    return !sound.IsAudioOpen() || (c.stays && played);
                },
                std::chrono::seconds(60)));
            EXPECT_EQ(sound.IsAudioOpen(), c.stays);
            EXPECT_EQ(Running(mixer) > 0, c.stays);
            if (!c.stays) {
                EXPECT_EQ(sound.PlayEffect("plain"), 0u);
                sound.SetEnabled(false);
                sound.SetEnabled(true);
                sound.CheckOutput();
            }
        }
        said = ::testing::internal::GetCapturedStderr();
        SDL_Quit();
        const std::vector<std::string> lines = testsupport::Lines(said);
        const auto off = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("sound: the output took ", 0) == 0 && line.find("sound is off") != std::string::npos;
        });
        EXPECT_EQ(off, c.stays ? 0 : 1) << said;
    }
}

// The rule behind that close, on outputs of known pace, over time the mixer
// could never be watched for: an output that plays takes sound at real time
// after filling its buffer at the start, and stays open however long it
// plays, even a slow card with a large buffer; one that takes sound much
// faster than real time is given up within a second or two.
TEST(SoundManager, OnlyAnOutputFasterThanRealTimeIsGivenUp)
{
    const int kRate = 44100;
    const struct {
        const char* name;
        double pace;           // seconds of sound taken per second
        double bufferSeconds;  // taken at once when it opens
        double watchedSeconds;
        double givenUpWithin;  // negative: never given up
    } cases[] = {
        {"plays a day long", 1.0, 1024.0 / kRate, 24 * 3600, -1},
        {"plays an hour with half a second of buffer", 1.0, 0.5, 3600, -1},
        {"falls behind", 0.9, 0.2, 3600, -1},
        {"throws sound away (a null device)", 200.0, 1024.0 / kRate, 60, 1.0},
        {"takes eight times real time", 8.0, 0.0, 60, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Looked at once per mixer buffer of 1024 frames, as the mixer does.
        const double step = 1024.0 / kRate;
        double givenUpAt = -1;
        for (double t = 0; t <= c.watchedSeconds; t += step) {
            const auto frames = static_cast<uint64_t>((c.bufferSeconds + c.pace * t) * kRate);
            if (SoundManager::TakesFasterThanItPlays(frames, kRate, t)) {
                givenUpAt = t;
                break;
            }
        }
        if (c.givenUpWithin < 0) {
            EXPECT_LT(givenUpAt, 0) << "given up after " << givenUpAt << " s";
        } else {
            EXPECT_GE(givenUpAt, 0);
            EXPECT_LE(givenUpAt, c.givenUpWithin);
        }
    }
}
