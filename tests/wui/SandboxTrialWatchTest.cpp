// The rule that tells a slow sandbox trial from a hung one, told as stories
// on a stand-in for /proc and a clock of the test's: each sign of work keeps
// a trial waited for on its own, and a trial that stops showing it is found
// hung once the idle limit has passed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

#include "support/TempDir.h"
#include "wui/WebSandbox.h"

namespace {

using Watch = wui::SandboxTrialWatch;
using Verdict = Watch::Verdict;

const pid_t kTrial = 4000;
const pid_t kOther = 5000;  // a process of another group

// A process list with the trial, one thread strong, and a process of another
// group; the story moves their threads' times.
class FakeProc {
public:
    explicit FakeProc(const TempDir& dir) : root_(dir / "proc")
    {
        for (pid_t pid : {kTrial, kOther}) {
            const std::string process = root_ + "/" + std::to_string(pid);
            mkdir(root_.c_str(), 0700);
            mkdir(process.c_str(), 0700);
            mkdir((process + "/task").c_str(), 0700);
            mkdir((process + "/task/" + std::to_string(pid)).c_str(), 0700);
            std::ofstream(process + "/stat") << Stat(pid, 0);
            SetThread(pid, 0, 0, 0);
        }
    }
    const std::string& Root() const { return root_; }

    // The thread's time on a CPU and in the run queue (ns, as schedstat
    // has them) and its CPU time in clock ticks (as stat has it).
    void SetThread(pid_t pid, uint64_t onCpuNs, uint64_t waitingNs, uint64_t ticks)
    {
        const std::string task = root_ + "/" + std::to_string(pid) + "/task/" + std::to_string(pid);
        std::ofstream(task + "/schedstat") << onCpuNs << " " << waitingNs << " " << (onCpuNs ? 1 : 0) << "\n";
        std::ofstream(task + "/stat") << Stat(pid, ticks);
    }

private:
    static std::string Stat(pid_t pid, uint64_t ticks)
    {
        // pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt
        // majflt cmajflt utime stime ...
        return std::to_string(pid) + " (a (b) c) S 1 " + std::to_string(pid) + " " + std::to_string(pid) +
               " 0 -1 4194304 0 0 0 0 " + std::to_string(ticks) + " 0 20 0 1 0\n";
    }

    std::string root_;
};

} // namespace

TEST(SandboxTrialWatch, EachSignOfWorkKeepsATrialWaitedFor)
{
    const wui::SandboxTrialLimits limits = {1000, 1000000000};
    const auto tick = std::chrono::milliseconds(50);
    // What the trial shows in each tick of the story while it works: 5 ms
    // of work a tick is a quarter of the share of the idle limit that counts
    // as a sign, and a step comes every fourth tick.
    const uint64_t kWorkNs = 5000000;
    const uint64_t kTicksPerWork = 1;  // of stat's clock ticks (10 ms at least)
    enum Sign { kNothing, kOnCpu, kInTheRunQueue, kCpuTimeWithSchedstatOff, kSteps, kAnotherGroupWorks };
    const struct {
        const char* name;
        Sign sign;
    } cases[] = {
        {"sleeps", kNothing},
        {"runs on a CPU", kOnCpu},
        {"starved: only waits in the run queue", kInTheRunQueue},
        {"on a kernel whose scheduler statistics are off", kCpuTimeWithSchedstatOff},
        {"only reports its steps", kSteps},
        {"sleeps while a process of another group works", kAnotherGroupWorks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FakeProc proc(dir);
        Watch::Clock::time_point now{};
        Watch watch(kTrial, limits, now, proc.Root());
        // Shows its sign for ten idle limits, then stops.
        const int kWorkingTicks = c.sign == kNothing || c.sign == kAnotherGroupWorks ? 0 : 200;
        uint64_t shown = 0;
        int hungAt = -1, turn = 0;
        for (; turn < kWorkingTicks + 100 && hungAt < 0; ++turn) {
            now += tick;
            if (turn < kWorkingTicks || c.sign == kAnotherGroupWorks) {
                ++shown;
                switch (c.sign) {
                case kOnCpu: proc.SetThread(kTrial, shown * kWorkNs, 0, 0); break;
                case kInTheRunQueue: proc.SetThread(kTrial, 1000, shown * kWorkNs, 0); break;
                case kCpuTimeWithSchedstatOff: proc.SetThread(kTrial, 0, 0, shown * kTicksPerWork); break;
                case kSteps:
                    if (turn % 4 == 3)
                        watch.Take("step turn\n", 10);
                    break;
                case kAnotherGroupWorks: proc.SetThread(kOther, shown * kWorkNs, shown * kWorkNs, shown); break;
                case kNothing: break;
                }
            }
            if (watch.Judge([&] { return now; }) == Verdict::Hung)
                hungAt = turn;
        }
        // Waited for while it shows its sign, found hung once the idle limit
        // has passed after it stopped (give or take a look).
        const int idleTicks = limits.idleMs / 50;
        EXPECT_GE(hungAt, kWorkingTicks + idleTicks - 5) << "hung after " << hungAt << " ticks";
        EXPECT_LE(hungAt, kWorkingTicks + idleTicks + 5) << "hung after " << hungAt << " ticks";
        if (c.sign == kSteps) {
            EXPECT_EQ(watch.Step(), "turn");
        }
    }
}
