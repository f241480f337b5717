#include "platform/LinkPaths.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace platform {

namespace {
// A socket path must fit sockaddr_un with its terminator.
bool FitsSocketAddress(const std::string& path)
{
    return !path.empty() && path.size() < sizeof(sockaddr_un::sun_path) &&
           path.find('\0') == std::string::npos;
}

bool IsPrivateFolder(const std::string& dir)
{
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// A relative name must not step out of the folder it is placed in.
bool ClimbsOut(const std::string& name)
{
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        if (name.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0)
            return true;
        if (slash == std::string::npos)
            return false;
        start = slash + 1;
    }
}
} // namespace

std::string LinkFolder()
{
    // The runtime folder gets the same check as our own; one that fails it is passed over.
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg && IsPrivateFolder(xdg))
        return xdg;
    std::string dir = "/tmp/" + std::to_string(geteuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // Someone else's folder (or a link to one) would let them take over the link.
    return IsPrivateFolder(dir) ? dir : std::string();
}

std::string PipeSocketPath(const std::string& pipeName)
{
    // A lobby writes the name in the Windows form "\\.\pipe\NAME", in any case.
    static const char kWindowsPrefix[] = "\\\\.\\pipe\\";
    const size_t prefixLength = sizeof kWindowsPrefix - 1;
    const bool windowsForm = pipeName.size() >= prefixLength &&
                             strncasecmp(pipeName.c_str(), kWindowsPrefix, prefixLength) == 0;
    const std::string name = windowsForm ? pipeName.substr(prefixLength) : pipeName;
    if (name.empty())
        return {};
    std::string path;
    if (name[0] == '/' && !windowsForm) {
        path = name;
    } else {
        if (ClimbsOut(name))
            return {};
        std::string folder = LinkFolder();
        if (folder.empty())
            return {};
        path = folder + "/" + name;
    }
    return FitsSocketAddress(path) ? path : std::string();
}

std::string WindowSocketPath(uint32_t id)
{
    if (id == 0)
        return {};
    std::string folder = LinkFolder();
    if (folder.empty())
        return {};
    char name[16];
    std::snprintf(name, sizeof name, "wnd-%08x", static_cast<unsigned>(id));
    std::string path = folder + "/" + name;
    return FitsSocketAddress(path) ? path : std::string();
}

} // namespace platform
