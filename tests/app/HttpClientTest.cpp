#include "app/HttpClient.h"

#include "LocalHttpServer.h"
#include "platform/Descriptors.h"
#include "support/HeldDescriptors.h"
#include "support/SlowNames.h"
#include "support/StderrTap.h"
#include "support/TempDir.h"
#include "support/Until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include <zlib.h>

namespace {

struct Result {
    bool called = false;
    bool ok = false;
    int code = 0;
    std::string body;
    std::string error;
};

HttpRequest* MakeRequest(HttpRequest::Type type, const std::string& url, Result* out)
{
    auto* r = new HttpRequest;
    r->SetType(type);
    r->SetUrl(url);
    if (out)
        r->SetCallback([out](HttpClient*, HttpResponse* resp) {
            out->called = true;
            out->ok = resp->IsSucceed();
            out->code = resp->GetResponseCode();
            out->body = resp->GetResponseText();
            out->error = resp->GetErrorBuffer();
        });
    return r;
}

// Dispatches until n responses were handled (bounded, not a timing check).
int DispatchUntil(HttpClient& client, int n)
{
    int handled = 0;
    testsupport::Until(
        [&] {
            while (handled < n && client.Dispatch())
                ++handled;
            return handled >= n;
        },
        std::chrono::seconds(30));
    return handled;
}

std::string Serve(const std::string& line, const std::string& body)
{
    if (line.rfind("GET /ok ", 0) == 0)
        return LocalHttpServer::Reply(200, "hello");
    if (line.rfind("POST /echo ", 0) == 0 || line.rfind("PUT /echo ", 0) == 0)
        return LocalHttpServer::Reply(201, line.substr(0, line.find(' ')) + ":" + body);
    if (line.rfind("DELETE /ok ", 0) == 0)
        return LocalHttpServer::Reply(204, "");
    if (line.rfind("GET /slow ", 0) == 0)
        return "";
    return LocalHttpServer::Reply(404, "not here");
}

std::string FileText(const std::string& path)
{
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

long long Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

} // namespace

TEST(HttpClient, AnswersByStatus)
{
    LocalHttpServer server(&Serve);
    struct Case {
        HttpRequest::Type type;
        std::string path;
        std::string body;
        bool ok;
        int code;
        std::string reply;
    } cases[] = {
        {HttpRequest::kGet, "/ok", "", true, 200, "hello"},
        {HttpRequest::kPost, "/echo", "a=1", true, 201, "POST:a=1"},
        {HttpRequest::kPut, "/echo", "x", true, 201, "PUT:x"},
        {HttpRequest::kDelete, "/ok", "", true, 204, ""},
        // libcurl calls this a finished transfer; the status makes it a failure, body kept.
        {HttpRequest::kGet, "/missing", "", false, 404, "not here"},
    };
    HttpClient client;
    for (const Case& c : cases) {
        Result r;
        HttpRequest* req = MakeRequest(c.type, server.Url(c.path), &r);
        if (!c.body.empty())
            req->SetRequestData(c.body.data(), c.body.size());
        client.Send(req);
        ASSERT_EQ(DispatchUntil(client, 1), 1) << c.path;
        EXPECT_TRUE(r.called);
        EXPECT_EQ(r.ok, c.ok) << c.path;
        EXPECT_EQ(r.code, c.code) << c.path;
        EXPECT_EQ(r.body, c.reply) << c.path;
        EXPECT_EQ(r.error.empty(), c.ok) << c.path;
    }
}

TEST(HttpClient, ConnectionFailures)
{
    LocalHttpServer server(&Serve);
    HttpClient client;
    client.SetReadTimeout(1);
    Result refused, slow;
    client.Send(MakeRequest(HttpRequest::kGet, "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/", &refused));
    client.Send(MakeRequest(HttpRequest::kGet, server.Url("/slow"), &slow));
    ASSERT_EQ(DispatchUntil(client, 2), 2);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.code, -1);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(slow.ok);
    EXPECT_EQ(slow.code, -1);
    EXPECT_FALSE(slow.error.empty());
}

TEST(HttpClient, OneResponsePerDispatchInOrderAndEmptyCallback)
{
    LocalHttpServer server(&Serve);
    HttpClient client;
    std::vector<std::string> order;
    for (std::string path : {"/ok", "/missing"}) {
        HttpRequest* r = MakeRequest(HttpRequest::kGet, server.Url(path), nullptr);
        r->SetCallback([&order, path](HttpClient*, HttpResponse*) { order.push_back(path); });
        client.Send(r);
    }
    client.Send(MakeRequest(HttpRequest::kGet, server.Url("/ok"), nullptr)); // no callback
    client.Send(nullptr);
    EXPECT_EQ(DispatchUntil(client, 1), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"/ok"}));
    EXPECT_EQ(DispatchUntil(client, 2), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"/ok", "/missing"}));
    EXPECT_FALSE(client.Dispatch());
}

namespace {

std::string Gzip(const std::string& data)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string GzipReply(const std::string& packed)
{
    return "HTTP/1.1 200 X\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(packed.size()) +
           "\r\nConnection: close\r\n\r\n" + packed;
}

// A listening socket that only counts who connected to it.
class Listener {
public:
    Listener()
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 8);
    }
    ~Listener() { close(fd_); }
    int Port() const { return port_; }
    bool SomeoneConnected() const
    {
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0)
            return false;
        close(c);
        return true;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace

// A reply body is capped after decoding, whichever way the server sends it.
TEST(HttpClient, RepliesBeyondTheCapFail)
{
    const size_t cap = HttpClient::kDefaultMaxReplyBytes;
    const std::string over(cap + 1, 'x');
    const std::string bomb = Gzip(std::string(3 * cap, '\0'));
    const std::string fits(cap, 'z');
    const std::string fitsPacked = Gzip(fits);
    LocalHttpServer server([&](const std::string& line, const std::string&) -> std::string {
        if (line.rfind("GET /long ", 0) == 0)
            return LocalHttpServer::Reply(200, over);
        if (line.rfind("GET /unannounced ", 0) == 0) // no length: read until the server closes
            return "HTTP/1.1 200 X\r\nConnection: close\r\n\r\n" + over;
        if (line.rfind("GET /bomb ", 0) == 0)
            return GzipReply(bomb);
        if (line.rfind("GET /fits ", 0) == 0)
            return GzipReply(fitsPacked);
        return LocalHttpServer::Reply(404, "");
    });
    ASSERT_LT(bomb.size(), cap / 64); // small on the wire, huge once decoded
    struct Case {
        const char* path;
        bool ok;
    } cases[] = {{"/long", false}, {"/unannounced", false}, {"/bomb", false}, {"/fits", true}};
    HttpClient client;
    for (const Case& c : cases) {
        Result r;
        client.Send(MakeRequest(HttpRequest::kGet, server.Url(c.path), &r));
        ASSERT_EQ(DispatchUntil(client, 1), 1) << c.path;
        EXPECT_EQ(r.ok, c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(r.body, fits);
        } else {
            EXPECT_TRUE(r.body.empty()) << c.path;
            EXPECT_NE(r.error.find("larger than " + std::to_string(cap) + " bytes"), std::string::npos)
                << c.path << ": " << r.error;
        }
    }
}

TEST(HttpClient, TheCapIsASetting)
{
    LocalHttpServer server([](const std::string& line, const std::string&) {
        return LocalHttpServer::Reply(200, std::string(line.rfind("GET /100 ", 0) == 0 ? 100 : 101, 'a'));
    });
    HttpClient client;
    client.SetMaxReplyBytes(100);
    Result fits, over;
    client.Send(MakeRequest(HttpRequest::kGet, server.Url("/100"), &fits));
    client.Send(MakeRequest(HttpRequest::kGet, server.Url("/101"), &over));
    ASSERT_EQ(DispatchUntil(client, 2), 2);
    EXPECT_TRUE(fits.ok);
    EXPECT_EQ(fits.body.size(), 100u);
    EXPECT_FALSE(over.ok);
    EXPECT_NE(over.error.find("larger than 100 bytes"), std::string::npos) << over.error;
}

// Only http and https are spoken, for the first URL and for every redirect.
TEST(HttpClient, OnlyWebProtocolsAndWebRedirects)
{
    Listener ftp;
    const std::string ftpUrl = "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/x";
    LocalHttpServer server([&](const std::string& line, const std::string&) -> std::string {
        if (line.rfind("GET /toftp ", 0) == 0)
            return "HTTP/1.1 302 X\r\nLocation: " + ftpUrl + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        if (line.rfind("GET /toweb ", 0) == 0)
            return "HTTP/1.1 302 X\r\nLocation: /ok\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        return LocalHttpServer::Reply(200, "hello");
    });
    TempDir dir;
    const std::string local = dir.Write("secret.txt", "local file");
    struct Case {
        std::string url;
        bool ok;
        std::string body;
    } cases[] = {
        {server.Url("/toweb"), true, "hello"},
        {server.Url("/toftp"), false, ""},
        {ftpUrl, false, ""},
        {"file://" + local, false, ""},
    };
    HttpClient client;
    client.SetReadTimeout(2); // a followed ftp link would wait for a greeting
    for (const Case& c : cases) {
        Result r;
        client.Send(MakeRequest(HttpRequest::kGet, c.url, &r));
        ASSERT_EQ(DispatchUntil(client, 1), 1) << c.url;
        EXPECT_EQ(r.ok, c.ok) << c.url << ": " << r.error;
        EXPECT_EQ(r.body, c.body) << c.url;
    }
    EXPECT_FALSE(ftp.SomeoneConnected());
}

// A server that redirects in a loop gets a handful of requests, and a chain
// within the limit still arrives.
TEST(HttpClient, RedirectsAreFollowedAFewTimesOnly)
{
    std::atomic<int> requests{0};
    LocalHttpServer server([&](const std::string& line, const std::string&) -> std::string {
        ++requests;
        // "/hop/N" sends on to "/hop/N-1"; "/hop/0" answers; "/loop" sends to itself.
        const std::string path = line.substr(line.find(' ') + 1);
        std::string to;
        if (path.rfind("/loop ", 0) == 0)
            to = "/loop";
        else if (path.rfind("/hop/", 0) == 0 && path[5] != '0')
            to = "/hop/" + std::to_string(path[5] - '0' - 1);
        if (to.empty())
            return LocalHttpServer::Reply(200, "arrived");
        return "HTTP/1.1 302 X\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    });
    struct Case {
        const char* path;
        bool ok;
        int requests;
    } cases[] = {
        {"/hop/5", true, 6},
        {"/hop/6", false, 6},
        {"/loop", false, 1 + static_cast<int>(HttpClient::kMaxRedirects)},
    };
    HttpClient client;
    for (const Case& c : cases) {
        for (HttpRequest::Type type : {HttpRequest::kGet, HttpRequest::kDelete}) {
            requests = 0;
            Result r;
            client.Send(MakeRequest(type, server.Url(c.path), &r));
            ASSERT_EQ(DispatchUntil(client, 1), 1) << c.path;
            EXPECT_EQ(r.ok, c.ok) << c.path << ": " << r.error;
            EXPECT_EQ(requests, c.requests) << c.path;
        }
    }
}

// A program started from another thread while a request is under way gets
// none of its sockets: the socket to the server is close-on-exec from its
// birth, not only once a seal has come by.
TEST(HttpClient, ItsSocketsAreBornCloseOnExec)
{
    std::atomic<bool> asked{false};
    LocalHttpServer server([&](const std::string& line, const std::string& body) {
        if (line.rfind("GET /slow ", 0) == 0)
            asked = true;
        return Serve(line, body);
    });
    const std::string origin = server.Url("");
    const int port = std::atoi(origin.c_str() + origin.rfind(':') + 1);
    HttpClient client;
    Result slow;
    client.Send(MakeRequest(HttpRequest::kGet, server.Url("/slow"), &slow));
    ASSERT_TRUE(testsupport::Until("the request to reach the server", [&] { return bool(asked); },
                                   std::chrono::seconds(10)));
    // Ours that lead to the server; the server's own lead away from its port.
    int toServer = 0;
    for (int fd : testsupport::HeldDescriptors()) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != port)
            continue;
        ++toServer;
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "the socket " << fd << " to the server";
    }
    EXPECT_EQ(toServer, 1);
    client.Stop();
}

// A name that takes long to look up, given up by the connect timeout or by
// Stop: a launch meanwhile (as WebKit starts its processes, holding the
// lock the client's steps share) waits for one step at most, never for the
// lookup; nor does Stop.
TEST(HttpClient, NoLaunchWaitsForASlowLookup)
{
    using Clock = std::chrono::steady_clock;
    // Far longer than the bound, which is far longer than one step.
    const char* const kLookupSeconds = "12";
    const Clock::duration kBound = std::chrono::seconds(2);
    TempDir dir;
    const struct {
        const char* name;
        bool stop;
    } cases[] = {{"timeout", false}, {"stop", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string notes = dir / c.name;
        setenv(slownames::kSlowNotes, notes.c_str(), 1);
        setenv(slownames::kSlowSeconds, kLookupSeconds, 1);
        const std::string name = c.name + std::string(slownames::kSlowSuffix);
        HttpClient client;
        client.SetConnectTimeout(c.stop ? 60 : 1);
        Result r;
        client.Send(MakeRequest(HttpRequest::kGet, "http://" + name + ":1/", &r));
        ASSERT_TRUE(testsupport::Until(
            "the lookup", [&] { return FileText(notes).find(name) != std::string::npos; }, std::chrono::seconds(30)));

        std::atomic<bool> over{false};
        Clock::duration stopping{};
        std::thread stopper;
        if (c.stop)
            stopper = std::thread([&] {
                const Clock::time_point begun = Clock::now();
                client.Stop();
                stopping = Clock::now() - begun;
                over = true;
            });
        Clock::duration longest{};
        const bool ended = testsupport::Until(
            [&] {
                const Clock::time_point asked = Clock::now();
                { platform::SealedLaunch launch; }
                longest = std::max(longest, Clock::now() - asked);
                if (!c.stop && client.Dispatch())
                    over = true;
                return over.load();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(1));
        if (stopper.joinable())
            stopper.join();
        // The lookup left behind ends now.
        std::ofstream(notes + slownames::kReleased).put('\n');
        ASSERT_TRUE(ended) << "the request was never given up";
        EXPECT_LT(longest, kBound) << "a launch waited " << Ms(longest) << " ms";
        EXPECT_LT(stopping, kBound) << "Stop took " << Ms(stopping) << " ms";
        if (!c.stop) {
            EXPECT_TRUE(r.called);
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.error.empty());
        }
    }
    unsetenv(slownames::kSlowNotes);
    unsetenv(slownames::kSlowSeconds);
}

namespace {

// Certificates openssl makes in the folder, each beside its key: "peer" and
// "other" for 127.0.0.1, each signed by itself; a CA ("ca"); and two the CA
// signed, "signed" for 127.0.0.1 and "elsewhere" for another name.
bool MakeCertificates(const TempDir& dir)
{
    const std::string newKey = "openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes ";
    auto run = [](const std::string& command) {
        return std::system(("{ " + command + "; } 2>/dev/null").c_str()) == 0;
    };
    auto selfSigned = [&](const std::string& name, const std::string& subject) {
        return run(newKey + "-x509 -days 2 " + subject + " -keyout '" + dir / (name + ".key") + "' -out '" +
                   dir / (name + ".pem") + "'");
    };
    int serial = 0;
    auto signedByCa = [&](const std::string& name, const std::string& host, const std::string& altName) {
        const std::string extensions = dir.Write(name + ".ext", "subjectAltName=" + altName + "\n");
        return run(newKey + "-subj /CN=" + host + " -keyout '" + dir / (name + ".key") +
                   "' | openssl x509 -req -days 2 -set_serial " + std::to_string(++serial) + " -CA '" +
                   dir / "ca.pem" + "' -CAkey '" + dir / "ca.key" + "' -extfile '" + extensions + "' -out '" +
                   dir / (name + ".pem") + "'");
    };
    const std::string local = "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1";
    return selfSigned("peer", local) && selfSigned("other", local) && selfSigned("ca", "-subj /CN=test-ca") &&
           signedByCa("signed", "127.0.0.1", "IP:127.0.0.1") &&
           signedByCa("elsewhere", "elsewhere.invalid", "DNS:elsewhere.invalid");
}

// openssl's own TLS server on a local port, showing the folder's certificate
// `name`; ok() once it answers.
class TlsServer {
public:
    TlsServer(const TempDir& dir, const std::string& name)
    {
        port_ = LocalHttpServer::ClosedPort();
        server_ = fork();
        if (server_ == 0) {
            execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", std::to_string(port_).c_str(),
                   "-cert", (dir / (name + ".pem")).c_str(), "-key", (dir / (name + ".key")).c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        up_ = server_ > 0 && testsupport::Until(
                                 "the TLS server",
                                 [&] {
                                     const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                                     sockaddr_in a{};
                                     a.sin_family = AF_INET;
                                     a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                                     a.sin_port = htons(static_cast<uint16_t>(port_));
                                     const bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
                                     close(fd);
                                     return up;
                                 },
                                 std::chrono::seconds(30));
    }
    ~TlsServer()
    {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            int status;
            EXPECT_TRUE(testsupport::Reaped("the TLS server", server_, status, std::chrono::seconds(30)));
        }
    }
    bool ok() const { return up_; }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int port_ = 0;
    pid_t server_ = -1;
    bool up_ = false;
};

} // namespace

// TLS peers are verified against the trust store the client reads: the CA
// file named, else the system's; a peer it does not vouch for, one it vouches
// for under another name, or a CA file that cannot be read, fails the request.
TEST(HttpClient, TlsPeersAreVerifiedAgainstTheTrustStore)
{
    if (std::system("command -v openssl >/dev/null") != 0)
        GTEST_SKIP() << "openssl is missing";
    TempDir dir;
    ASSERT_TRUE(MakeCertificates(dir));
    TlsServer self(dir, "peer"), vouched(dir, "signed"), elsewhere(dir, "elsewhere");
    ASSERT_TRUE(self.ok() && vouched.ok() && elsewhere.ok());
    const struct {
        const char* peer;
        const TlsServer& server;
        const char* trust;
        bool ok;
    } cases[] = {
        {"self-signed", self, "peer.pem", true},
        {"self-signed", self, "other.pem", false},
        {"self-signed", self, "", false},
        {"self-signed", self, "missing.pem", false},
        {"signed for 127.0.0.1", vouched, "ca.pem", true},
        // What the CA signed for another host proves nothing about this one.
        {"signed for elsewhere.invalid", elsewhere, "ca.pem", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("a peer ") + c.peer + ", trusting " + (c.trust[0] ? c.trust : "the system's store"));
        HttpClient client;
        client.SetCaFile(c.trust[0] ? dir / c.trust : std::string());
        Result r;
        client.Send(MakeRequest(HttpRequest::kGet, c.server.Url(), &r));
        ASSERT_EQ(DispatchUntil(client, 1), 1);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.code, c.ok ? 200 : -1) << r.error;
    }
}

// A trust file that is not a regular file holding certificates never goes
// to libcurl, which would open whatever is named (a FIFO for good, with
// every launch behind it): each https request fails at once and says why,
// the log says it once, and plain http goes on. No other store stands in
// for it: no handshake even begins.
TEST(HttpClient, AnUnusableTrustFileFailsHttpsAtOnce)
{
    if (std::system("command -v openssl >/dev/null") != 0)
        GTEST_SKIP() << "openssl is missing";
    TempDir dir;
    ASSERT_TRUE(MakeCertificates(dir));
    TlsServer tls(dir, "peer");
    ASSERT_TRUE(tls.ok());
    LocalHttpServer plain(&Serve);
    // Counts the connections on which something came: with https, a handshake begun.
    std::atomic<int> greeted{0};
    LocalHttpServer listener([&](const std::string& line, const std::string&) {
        if (!line.empty())
            ++greeted;
        return LocalHttpServer::Reply(400, "not TLS");
    });
    const std::string listening = "https" + listener.Url("/").substr(4);
    ASSERT_EQ(mkfifo((dir / "fifo.pem").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir / "folder.pem").c_str(), 0700), 0);
    dir.Write("empty.pem", "no certificate here\n");
    dir.Write("huge.pem", "");
    ASSERT_EQ(truncate((dir / "huge.pem").c_str(), 17 << 20), 0);
    dir.Write("unreadable.pem", FileText(dir / "peer.pem"));
    ASSERT_EQ(chmod((dir / "unreadable.pem").c_str(), 0), 0);
    const struct {
        const char* name;
        const char* file;
        std::string why;  // empty: a good file
    } cases[] = {
        {"a FIFO", "fifo.pem", "not a regular file"},
        {"a directory", "folder.pem", "not a regular file"},
        {"a missing file", "missing.pem", std::strerror(ENOENT)},
        {"an unreadable file", "unreadable.pem", std::strerror(EACCES)},
        {"a file without certificates", "empty.pem", "no certificate in it"},
        {"a file too large", "huge.pem", "larger than"},
        {"a good file", "peer.pem", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Root reads what it likes.
        if (std::string(c.file) == "unreadable.pem" && geteuid() == 0)
            continue;
        const std::string path = dir / c.file;
        const std::string logged = "http: the trust file " + path + " cannot be used (" + c.why;
        StderrTap tap;
        HttpClient client;
        client.SetCaFile(path);
        Result first, second, greeting, web;
        const int greetedBefore = greeted;
        client.Send(MakeRequest(HttpRequest::kGet, tls.Url(), &first));
        client.Send(MakeRequest(HttpRequest::kGet, tls.Url(), &second));
        client.Send(MakeRequest(HttpRequest::kGet, listening, &greeting));
        client.Send(MakeRequest(HttpRequest::kGet, plain.Url("/ok"), &web));
        // Each answer comes without anyone writing to the FIFO.
        int handled = DispatchUntil(client, 4);
        EXPECT_EQ(handled, 4) << "the requests hang";
        // Frees a client that opened the FIFO, to end the case.
        if (handled < 4 && std::string(c.file) == "fifo.pem")
            testsupport::Until(
                [&] {
                    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (writer >= 0)
                        close(writer);
                    while (client.Dispatch())
                        ++handled;
                    return handled >= 4;
                },
                std::chrono::seconds(60));
        for (const Result* r : {&first, &second}) {
            EXPECT_EQ(r->ok, c.why.empty()) << r->error;
            if (!c.why.empty()) {
                EXPECT_NE(r->error.find("the trust file " + path + " cannot be used: " + c.why), std::string::npos)
                    << r->error;
            }
        }
        // The listener counts a greeting before it answers: the count is in once the request has ended.
        EXPECT_EQ(greeted - greetedBefore, c.why.empty() ? 1 : 0) << "connections on which a handshake began";
        EXPECT_TRUE(web.ok) << web.error;
        EXPECT_EQ(tap.Count("http: the trust file"), c.why.empty() ? 0u : 1u) << tap.Text();
        if (!c.why.empty())
            EXPECT_EQ(tap.Count(logged), 1u) << tap.Text();
    }
}
