#pragma once
// An X server of a bench's own, so that no measured run pays for starting one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace benchdisplay {

// Xvfb on a display of its own (firstDisplay plus a part of our process id,
// so that benches running side by side differ), for as long as this lives;
// Display() is empty when it did not start. With `screenDir` the server
// keeps its screen in a file there (tests/support/ScreenFile.h reads it).
class Xvfb {
public:
    explicit Xvfb(int firstDisplay, const std::string& screenDir = std::string())
    {
        const std::string disp = ":" + std::to_string(firstDisplay + static_cast<int>(getpid() % 100));
        pid_ = fork();
        if (pid_ == 0) {
            if (screenDir.empty())
                execlp("Xvfb", "Xvfb", disp.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp", nullptr);
            else
                execlp("Xvfb", "Xvfb", disp.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-fbdir",
                       screenDir.c_str(), nullptr);
            _exit(127);
        }
        for (int i = 0; i < 100 && display_.empty(); ++i) {
            usleep(100000);
            if (std::system(("xdpyinfo -display " + disp + " >/dev/null 2>&1").c_str()) == 0)
                display_ = disp;
        }
    }
    ~Xvfb()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace benchdisplay
