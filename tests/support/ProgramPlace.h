#pragma once
// The built client placed in a program folder of a run's own: everything the
// build laid out is linked in, only config.ini is the run's. Tests and
// benches share it; it needs nothing of a test framework.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace xvfbrun {

// A port of 127.0.0.1 free a moment ago, for a server a program starts later.
inline int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// The browser module the build lays out beside the client.
const char kBrowserModule[] = "wui-webkit.so";

// Places the client `built` under dir/game/bin, with the build's config.ini
// whose addresses matching `hosts` are replaced by `with`; the client's path.
// Without `browserModule` the folder lacks the browser module.
inline std::string PlaceClient(const std::string& built, const std::string& dir, const std::string& hosts,
                               const std::string& with, bool browserModule = true)
{
    namespace fs = std::filesystem;
    const fs::path client(built);
    const fs::path bin = fs::path(dir) / "game" / "bin";
    fs::create_directories(bin);
    for (const auto& e : fs::directory_iterator(client.parent_path().parent_path()))
        if (e.path().filename() != "bin")
            fs::create_directory_symlink(e.path(), bin.parent_path() / e.path().filename());
    for (const auto& e : fs::directory_iterator(client.parent_path())) {
        const std::string name = e.path().filename().string();
        if (name == "config.ini" || name == client.filename().string() || (!browserModule && name == kBrowserModule))
            continue;
        fs::create_directory_symlink(e.path(), bin / name);
    }
    std::ifstream builtConfig(client.parent_path() / "config.ini", std::ios::binary);
    const std::string config((std::istreambuf_iterator<char>(builtConfig)), std::istreambuf_iterator<char>());
    std::ofstream(bin / "config.ini") << std::regex_replace(config, std::regex(hosts), with);
    // The client finds its folder from its own file: a link, not a copy.
    const fs::path placed = bin / client.filename();
    if (link(client.c_str(), placed.c_str()) != 0)
        fs::copy_file(client, placed);
    return placed.string();
}

// Places the client `built` as PlaceClient does, with the game's pages (every
// host of them in the build's config.ini) served by the stand-in on this
// machine's `port`.
inline std::string PlaceClientWithPagesAt(const std::string& built, const std::string& dir, int port,
                                          bool browserModule = true)
{
    return PlaceClient(built, dir, "https?://[a-z.]*example\\.com", "http://127.0.0.1:" + std::to_string(port),
                       browserModule);
}

} // namespace xvfbrun
