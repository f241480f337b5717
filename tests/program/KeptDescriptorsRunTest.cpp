// Nothing the running client holds reaches a process it starts. Under Xvfb
// the stand-in starts the client, which inherits from it a file and a pipe
// left open without the close-on-exec mark; the player sits at the table
// with the sound open, the client asks the web API for relief, a game page
// shows in a web dialog (WebKit's network and page processes, the sandbox's
// trial) and another goes to the desktop's opener. Then, over every process
// the client started and every descriptor each holds, none is an open file
// of the client's (the same socket, pipe or file, as kcmp tells), and every
// descriptor of the client above 2 is close-on-exec.
//
// Then, in a program of the test's own under Xvfb, web-API requests run
// without a pause on several HTTP clients while the game's pages open in
// web dialogs, one after another, so that WebKit launches its processes
// while the clients open sockets: no process below holds a socket of those
// requests, nor any other open file of the program's.
#include "app/HttpClient.h"
#include "platform/Process.h"
#include "support/HeldDescriptors.h"
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/WebPages.h"
#include "wui/HostWindow.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using xvfbrun::ReadFile;
using xvfbrun::WaitFor;

const char kChildFlag[] = "KEPT_FDS_RUN_CHILD";
const char kPagesChildFlag[] = "KEPT_FDS_PAGES_CHILD";
bool InChild() { return std::getenv(kChildFlag) != nullptr; }
bool InPagesChild() { return std::getenv(kPagesChildFlag) != nullptr; }

const int kScreenW = 1366, kScreenH = 768;
// kcmp(2)'s kind for "the same open file".
const int kSameFile = 0;
// The close-on-exec flag as /proc/PID/fdinfo shows it (octal).
const unsigned long kCloseOnExecFlag = 02000000;
// Process names as the kernel keeps them (15 characters).
const char kPageProcess[] = "WebKitWebProces";
const char kNetworkProcess[] = "WebKitNetworkPr";

std::string Proc(int pid, const std::string& what) { return "/proc/" + std::to_string(pid) + "/" + what; }

// Ended and not yet reaped: it holds nothing.
bool Zombie(int pid)
{
    const std::string stat = ReadFile(Proc(pid, "stat"));
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

std::string Name(int pid)
{
    std::string comm = ReadFile(Proc(pid, "comm"));
    return comm.substr(0, comm.find('\n'));
}

// The client: the process whose first argument is its path.
int ClientPid(const std::string& client)
{
    for (int pid : platform::NumberedEntries("/proc")) {
        const std::string cmdline = ReadFile(Proc(pid, "cmdline"));
        if (cmdline.substr(0, cmdline.find('\0')) == client)
            return pid;
    }
    return 0;
}

// Every process below `root`, by their parents' ids.
std::vector<int> Descendants(int root)
{
    std::multimap<int, int> children;
    for (int pid : platform::NumberedEntries("/proc")) {
        const std::string stat = ReadFile(Proc(pid, "stat"));
        const size_t close = stat.rfind(')');
        int ppid = 0;
        if (close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %*c %d", &ppid) == 1)
            children.emplace(ppid, pid);
    }
    std::vector<int> found, todo = {root};
    while (!todo.empty()) {
        const int pid = todo.back();
        todo.pop_back();
        for (auto [it, end] = children.equal_range(pid); it != end; ++it) {
            found.push_back(it->second);
            todo.push_back(it->second);
        }
    }
    return found;
}

std::string Target(int pid, int fd)
{
    char buf[4096];
    const ssize_t n = readlink(Proc(pid, "fd/" + std::to_string(fd)).c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string("?");
}

// The descriptor's open flags; none when it has been closed meanwhile.
std::optional<unsigned long> Flags(int pid, int fd)
{
    std::istringstream info(ReadFile(Proc(pid, "fdinfo/" + std::to_string(fd))));
    for (std::string line; std::getline(info, line);)
        if (line.rfind("flags:", 0) == 0)
            return std::strtoul(line.c_str() + 6, nullptr, 8);
    return std::nullopt;
}

// Whether two descriptors of two processes are one open file; one closed
// or a process gone meanwhile is none. -1 when the kernel does not tell.
int SameFile(int pidA, int fdA, int pidB, int fdB)
{
    const long r = syscall(SYS_kcmp, pidA, pidB, kSameFile, fdA, fdB);
    if (r < 0)
        return errno == EBADF || errno == ESRCH ? 0 : -1;
    return r == 0;
}

// The inodes of the TCP sockets, this program's or a child's, that lead to
// the port, as the kernel lists them.
std::set<std::string> SocketsTo(int port)
{
    std::set<std::string> inodes;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        std::istringstream lines(ReadFile(table));
        std::string line;
        std::getline(lines, line);  // the heading
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            const size_t colon = remote.rfind(':');
            if (colon != std::string::npos && std::strtol(remote.c_str() + colon + 1, nullptr, 16) == port)
                inodes.insert("socket:[" + inode + "]");
        }
    }
    return inodes;
}

// Keeps the web API asked, a request always waiting behind the one under
// way, until stopped.
class EndlessRequests {
public:
    explicit EndlessRequests(const std::string& url)
        : thread_([this, url] {
              auto send = [&] {
                  auto* request = new HttpRequest;
                  request->SetType(HttpRequest::kGet);
                  request->SetUrl(url);
                  request->SetCallback([this](HttpClient*, HttpResponse* response) {
                      if (response->IsSucceed())
                          ++answered_;
                  });
                  client_.Send(request);
              };
              send();
              send();
              while (!stop_) {
                  if (client_.Dispatch())
                      send();
                  else
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~EndlessRequests()
    {
        stop_ = true;
        thread_.join();
        client_.Stop();
    }
    int Answered() const { return answered_; }

private:
    HttpClient client_;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

} // namespace

TEST(KeptDescriptorsRun, NothingOfTheClientsReachesWhatItStarts)
{
    if (InChild() || InPagesChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run"), "xvfb-run is missing");
    TC_REQUIRE_TOOLS(SameFile(getpid(), 1, getpid(), 1) >= 0, "the kernel does not compare open files (kcmp)");
    TempDir dir;
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(kChildFlag, dir.path(), kScreenW, kScreenH, "KeptDescriptorsRunChild.*"), 0);
}

TEST(KeptDescriptorsRunChild, SitPlayOpenPagesAndLook)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the kept descriptors run test";
    const std::string dir = std::getenv("DIR");
    const std::string log = dir + "/log";
    const int port = xvfbrun::FreePort();
    ASSERT_GT(port, 0);
    // The web API and the game's pages at the stand-in.
    const std::string client = xvfbrun::PlaceClientWithPagesAt(TC_CLIENT, dir, port);
    // The desktop's opener: it says who it is and stays, holding whatever it got.
    const std::string opened = dir + "/opener.pid";
    const std::string opener = dir + "/opener";
    std::ofstream(opener) << "#!/bin/sh\necho $$ > '" << opened << ".new' && mv '" << opened << ".new' '" << opened
                          << "'\nexec sleep 600\n";
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    setenv("TC_SHELL_OPENER", opener.c_str(), 1);
    // What a careless lobby leaves open to the client: a file and a pipe.
    const std::string leftFile = dir + "/left-open";
    const int left = open(leftFile.c_str(), O_RDWR | O_CREAT, 0600);
    int leftPipe[2];
    ASSERT_GE(left, 0);
    ASSERT_EQ(pipe(leftPipe), 0);
    ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir, "--web " + std::to_string(port) + " --relief 2", client));
    close(left);
    close(leftPipe[0]);
    std::ofstream ctl(dir + "/ctl");
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("connected") != std::string::npos; }, 600)) << ReadFile(log);
    // At the table, broke, so that the client asks the web API for relief.
    for (const char* line : {"welcome 1001 3 0 0 2", "game scene", "game enter"})
        ctl << line << std::endl;
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("request game-option ") != std::string::npos; }, 600))
        << ReadFile(log);
    ctl << "user 1001 14=0" << std::endl << "game score 0" << std::endl;
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("web GET /api/relief ok") != std::string::npos; }, 600))
        << ReadFile(log);
    // A page in a web dialog, and one for the desktop's browser.
    const std::string task = "http://127.0.0.1:" + std::to_string(port) + "/task";
    ctl << "openurl " << task << std::endl << "openurl " << task << " 2" << std::endl;
    const int pid = ClientPid(client);
    ASSERT_GT(pid, 0);
    auto running = [&](const char* name) {
        for (int p : Descendants(pid))
            if (Name(p) == name)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            return ReadFile(log).find("web GET /task page") != std::string::npos && running(kPageProcess) &&
                   running(kNetworkProcess) && !ReadFile(opened).empty();
        },
        1200))
        << ReadFile(log);
    const int openerPid = std::atoi(ReadFile(opened).c_str());

    // The client's own descriptors above 2 are all close-on-exec; the lobby
    // link and what it inherited among them.
    const std::vector<long> own = platform::NumberedEntries(Proc(pid, "fd"));
    ASSERT_FALSE(own.empty());
    std::set<std::string> ownTargets;
    for (int fd : own) {
        ownTargets.insert(Target(pid, fd));
        // One the client closed since the listing is not its any more.
        const std::optional<unsigned long> flags = Flags(pid, fd);
        if (fd > 2 && flags)
            EXPECT_TRUE(*flags & kCloseOnExecFlag) << "the client's " << fd << " -> " << Target(pid, fd);
    }
    EXPECT_TRUE(ownTargets.count(leftFile)) << "the client did not inherit the file";

    // No process below the client holds one of the client's open files,
    // but for the standard streams every child gets. WebKit's links to its
    // processes are socket pairs: the client keeps one end, the child the
    // other, two files.
    const std::vector<int> below = Descendants(pid);
    std::set<std::string> names;
    for (int child : below) {
        const std::vector<long> fds = platform::NumberedEntries(Proc(child, "fd"));
        if (fds.empty() && (access(Proc(child, "").c_str(), F_OK) != 0 || Zombie(child)))
            continue;  // gone meanwhile
        ASSERT_FALSE(fds.empty()) << "cannot look into " << Name(child) << " (" << child << ")";
        names.insert(Name(child));
        for (int theirs : fds)
            for (int ours : own) {
                if (ours <= 2)
                    continue;
                const int same = SameFile(pid, ours, child, theirs);
                ASSERT_GE(same, 0) << Name(child) << ": " << std::strerror(errno);
                EXPECT_EQ(same, 0) << Name(child) << " (" << child << ") holds the client's " << ours << " as "
                                   << theirs << ": " << Target(pid, ours);
            }
    }
    std::string seen;
    for (const std::string& n : names)
        seen += n + " ";
    std::cout << "looked into: " << seen << std::endl;
    EXPECT_TRUE(names.count(kPageProcess) && names.count(kNetworkProcess)) << seen;
    EXPECT_NE(std::find(below.begin(), below.end(), openerPid), below.end()) << "the opener is not the client's";

    kill(openerPid, SIGTERM);
    close(leftPipe[1]);
    ctl << "quit" << std::endl;
    ctl.close();
    EXPECT_TRUE(WaitFor([&] { return ReadFile(log).find("client-exit") != std::string::npos; }, 1200));
}

TEST(KeptDescriptorsRun, NoPageProcessGetsASocketOfTheWebApis)
{
    if (InChild() || InPagesChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_TOOLS(SameFile(getpid(), 1, getpid(), 1) >= 0, "the kernel does not compare open files (kcmp)");
    xvfbrun::Child child;
    child.flag = kPagesChildFlag;
    child.width = 1024;
    child.height = 768;
    webpages::RunPagesChild(child, "KeptDescriptorsPagesChild");
}

TEST(KeptDescriptorsPagesChild, RequestsRunWhilePagesOpen)
{
    if (!InPagesChild())
        GTEST_SKIP() << "runs only under the kept descriptors run test";
    const int kClients = 4;
    // Rounds of as many dialogs as the game lets open at once.
    const int kRounds = 3;
    const int kPagesARound = 4;
    webpages::Site site;
    webpages::Program program{site};
    webpages::PlayerApp app;
    app.InstallHooks();
    // The web API on a server of its own, answering at once.
    LocalHttpServer api([](const std::string&, const std::string&) { return LocalHttpServer::Reply(200, "{}"); });
    const std::string apiOrigin = api.Url("");
    const int apiPort = std::atoi(apiOrigin.c_str() + apiOrigin.rfind(':') + 1);
    std::vector<std::unique_ptr<EndlessRequests>> requests;
    for (int i = 0; i < kClients; ++i)
        requests.push_back(std::make_unique<EndlessRequests>(api.Url("/api/relief?sessionkey=k")));
    auto answered = [&] {
        int n = 0;
        for (const auto& r : requests)
            n += r->Answered();
        return n;
    };
    ASSERT_TRUE(webpages::PumpUntil([&] { return answered() >= kClients; }, 60000)) << "the web API does not answer";
    const int before = answered();
    std::set<std::string> names;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPagesARound; ++i) {
            const std::string path = "/page-" + std::to_string(round) + "-" + std::to_string(i);
            // The page says when it runs. The bound only ends a run that hangs:
            // on one busy core the first page waits for the sandbox's trial.
            site.Page(path, "<html><body style='background:#def'><script>fetch('/ran" + path +
                                "');</script></body></html>");
            app.OpenWebWindow(site.Listed(path), 0, 0);
            ASSERT_TRUE(webpages::PumpUntil([&] { return !site.Requests("/ran" + path).empty(); }, 120000))
                << path;
        }
        // Every process below us, every descriptor each holds: none is a
        // socket to the web API nor one of our open files (the standard
        // streams aside).
        const std::set<std::string> toApi = SocketsTo(apiPort);
        const std::vector<int> own = testsupport::HeldDescriptors();
        for (int child : Descendants(getpid())) {
            const std::vector<long> fds = platform::NumberedEntries(Proc(child, "fd"));
            if (fds.empty() && (access(Proc(child, "").c_str(), F_OK) != 0 || Zombie(child)))
                continue;  // gone meanwhile
            ASSERT_FALSE(fds.empty()) << "cannot look into " << Name(child) << " (" << child << ")";
            names.insert(Name(child));
            for (int theirs : fds) {
                EXPECT_EQ(toApi.count(Target(child, theirs)), 0u)
                    << Name(child) << " (" << child << ") holds a socket to the web API as " << theirs;
                for (int ours : own)
                    if (ours > 2)
                        EXPECT_EQ(SameFile(getpid(), ours, child, theirs), 0)
                            << Name(child) << " (" << child << ") holds our " << ours << " as " << theirs << ": "
                            << Target(getpid(), ours);
            }
        }
        for (const auto& d : app.GetWebWindows())
            if (!d->IsClosed())
                d->GetHostWindow()->SendClose();
        ASSERT_TRUE(webpages::PumpUntil(
            [&] {
                for (const auto& d : app.GetWebWindows())
                    if (!d->IsClosed())
                        return false;
                return true;
            },
            60000))
            << "the dialogs do not close";
    }
    const int during = answered() - before;
    std::string seen;
    for (const std::string& n : names)
        seen += n + " ";
    std::cout << "requests answered while " << kRounds * kPagesARound << " pages opened: " << during
              << "; looked into: " << seen << std::endl;
    EXPECT_GT(during, 0) << "no request ran while the pages opened";
    EXPECT_TRUE(names.count(kPageProcess) && names.count(kNetworkProcess)) << seen;
    requests.clear();
}
