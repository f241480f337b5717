#pragma once
// The built client started from a program folder of a test's own: everything
// the build laid out is linked in, only config.ini is the test's.
#include <string>

#include "support/ProgramPlace.h"
#include "support/XvfbRun.h"

namespace xvfbrun {

// Starts the lobby stand-in `lobby` in the background with `args`, running
// `client` on the display (or, `headless`, with none: SDL's dummy video
// driver and no DISPLAY): it reads its control lines from dir/ctl and logs
// everything (--verbose), with the client's output, to dir/log. False when it
// could not start.
inline bool StartStandin(const std::string& lobby, const std::string& dir, const std::string& args,
                         const std::string& client, bool headless = false)
{
    const std::string display =
        headless ? "unset DISPLAY WAYLAND_DISPLAY; export SDL_VIDEODRIVER=dummy; " : "unset SDL_VIDEODRIVER; ";
    return Shell(display + "export SDL_AUDIODRIVER=dummy; mkfifo '" + dir + "/ctl' && ('" + lobby + "' --verbose " +
                 args + " --run '" + client + "' < '" + dir + "/ctl' > '" + dir + "/log' 2>&1 &)") == 0;
}

} // namespace xvfbrun
