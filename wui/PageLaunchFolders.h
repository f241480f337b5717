#pragma once
#include <sys/types.h>

#include <set>
#include <string>
#include <utility>

namespace wui {

// Each sandboxed launch of a page process leaves a folder in the run folder
// named after the process that launched it (.flatpak/webkit-<pid>-<n>,
// holding the sandbox's bwrapinfo.json, for the desktop's portals to know
// the sandbox by); nothing else removes them, so the program does. It
// removes only what it saw appear: a folder of that name already there when
// it started looking is not its own (left by an earlier process of the same
// id, or planted), and another process's never are. It goes through no link,
// and a folder whose file does not read whole as what bubblewrap writes
// stays: it may be a launch still under way.
class PageLaunchFolders {
public:
    // Notes the launch folders of `owner` in `runFolder` now there: they stay.
    PageLaunchFolders(std::string runFolder, pid_t owner);
    // The same before the process whose launches they are starts, its id
    // not known yet: every folder there now stays.
    explicit PageLaunchFolders(std::string runFolder);
    // That process, started: until it is named, nothing is removed.
    void OwnedBy(pid_t owner);

    // Those that appeared since whose sandbox has ended (with each new page).
    void RemoveEnded();
    // All that appeared since whose file reads whole or that have none yet
    // (at exit: the launches may still be writing theirs).
    void RemoveAll();
    // All that appeared since, once `owner` has ended with all it started
    // (the sandbox's trial): their files go whatever they hold, as nothing
    // writes them any more.
    void RemoveAfterOwner();

    // Where WebKit's launches of the program and of the processes it starts
    // with its environment go.
    static std::string RunFolder();
    // The program's: looks from its first page on, and removes those ended
    // with each new page and the rest at exit.
    static void AtNewPage();

private:
    const std::string runFolder_;
    pid_t owner_;
    std::set<std::pair<dev_t, ino_t>> before_;
};

} // namespace wui
