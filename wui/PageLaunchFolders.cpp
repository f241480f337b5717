#include "wui/PageLaunchFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include "platform/OwnedFd.h"
#include "platform/Process.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace wui {

namespace {

const char kLaunches[] = ".flatpak";
const char kInfo[] = "bwrapinfo.json";
const char kChildKey[] = "child-pid";
// bubblewrap writes a few short lines; anything longer is not its file.
const size_t kMaxInfoBytes = 4096;

using Fd = platform::OwnedFd;
const pid_t kNoOwnerYet = 0;

// A folder in `at`, refused where its last step is a link.
int OpenFolder(int at, const char* name)
{
    return openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The names in folder `fd` that a launch of `owner` gets: webkit-<owner>-<n>;
// where no owner is known yet, every name there.
std::vector<std::string> LaunchNames(int fd, pid_t owner)
{
    std::vector<std::string> names;
    const int listed = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listed < 0 ? nullptr : fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            close(listed);
        return names;
    }
    const std::string prefix = "webkit-" + std::to_string(owner) + "-";
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (owner == kNoOwnerYet ? name != "." && name != ".."
                                 : name.compare(0, prefix.size(), prefix) == 0 &&
                                       platform::AllDigits(name.substr(prefix.size())))
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

// The sandbox's child that the launch folder `fd`'s bwrapinfo.json names,
// read whole from a regular file: 0 where it is not that (a link, a file
// still being written, something else).
pid_t LaunchChild(int fd)
{
    std::string text, error;
    if (!platform::ReadRegularFileIn(fd, kInfo, kMaxInfoBytes, text, error))
        return 0;
    // A flat object: the iterative parse needs no stack however it nests.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject())
        return 0;
    const auto child = doc.FindMember(kChildKey);
    if (child == doc.MemberEnd() || !child->value.IsInt() || child->value.GetInt() <= 0)
        return 0;
    return static_cast<pid_t>(child->value.GetInt());
}

bool Ended(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Which launch folders go: those whose sandbox has ended (the program runs
// on); those whose file reads whole, or that have none (the program leaves,
// its launches may still be writing theirs); all (their launcher has ended,
// with everything that writes them).
enum class Sweep { Ended, Told, All };

// Removes the launch folder `name` in `launches` where it is the folder
// `seen` and `sweep` lets it go; no link is followed or removed.
void RemoveLaunch(int launches, const std::string& name, const struct stat& seen, Sweep sweep)
{
    const Fd launch(OpenFolder(launches, name.c_str()));
    struct stat st;
    if (launch.fd < 0 || fstat(launch.fd, &st) != 0 || !SameFile(st, seen))
        return;
    if (fstatat(launch.fd, kInfo, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode))
            return;
        if (sweep != Sweep::All) {
            const pid_t child = LaunchChild(launch.fd);
            if (child == 0 || (sweep == Sweep::Ended && !Ended(child)))
                return;
        }
        if (unlinkat(launch.fd, kInfo, 0) != 0)
            return;
    } else if (errno != ENOENT || sweep == Sweep::Ended) {
        // No file yet: a launch under way.
        return;
    }
    // Only an empty folder goes: what else is there stays with it.
    unlinkat(launches, name.c_str(), AT_REMOVEDIR);
}

// Each entry named like a launch of `owner` in `runFolder`, as it is
// itself (a link is not followed), with the folder that holds it.
template <class Visit>
void ForEachLaunch(const std::string& runFolder, pid_t owner, Visit visit)
{
    const Fd run(open(runFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (run.fd < 0)
        return;
    const Fd launches(OpenFolder(run.fd, kLaunches));
    if (launches.fd < 0)
        return;
    for (const std::string& name : LaunchNames(launches.fd, owner)) {
        struct stat st;
        if (fstatat(launches.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            visit(launches.fd, name, st);
    }
}

// Those of `owner` in `runFolder` that `sweep` lets go, but for the folders
// seen `before`.
void RemoveAppeared(const std::string& runFolder, pid_t owner, const std::set<std::pair<dev_t, ino_t>>& before,
                    Sweep sweep)
{
    if (owner == kNoOwnerYet)
        return;
    ForEachLaunch(runFolder, owner, [&](int launches, const std::string& name, const struct stat& st) {
        if (S_ISDIR(st.st_mode) && !before.count({st.st_dev, st.st_ino}))
            RemoveLaunch(launches, name, st, sweep);
    });
}

} // namespace

PageLaunchFolders::PageLaunchFolders(std::string runFolder, pid_t owner)
    : runFolder_(std::move(runFolder)), owner_(owner)
{
    ForEachLaunch(runFolder_, owner_, [this](int, const std::string&, const struct stat& st) {
        before_.emplace(st.st_dev, st.st_ino);
    });
}

PageLaunchFolders::PageLaunchFolders(std::string runFolder) : PageLaunchFolders(std::move(runFolder), kNoOwnerYet) {}

void PageLaunchFolders::OwnedBy(pid_t owner) { owner_ = owner; }

void PageLaunchFolders::RemoveEnded() { RemoveAppeared(runFolder_, owner_, before_, Sweep::Ended); }

void PageLaunchFolders::RemoveAll() { RemoveAppeared(runFolder_, owner_, before_, Sweep::Told); }

void PageLaunchFolders::RemoveAfterOwner() { RemoveAppeared(runFolder_, owner_, before_, Sweep::All); }

std::string PageLaunchFolders::RunFolder()
{
    // GLib's own choice, but not made here: GLib makes the cache folder it
    // falls back to, and the trial tells what it made.
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? runtime : g_get_user_cache_dir();
}

void PageLaunchFolders::AtNewPage()
{
    // Made before the program's first page process: every folder of its
    // launches appears after this.
    static PageLaunchFolders* const program = [] {
        auto* folders = new PageLaunchFolders(RunFolder(), getpid());
        std::atexit([] { program->RemoveAll(); });
        return folders;
    }();
    program->RemoveEnded();
}

} // namespace wui
