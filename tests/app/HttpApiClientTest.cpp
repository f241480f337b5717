/*
 * Tests HttpApiClient against a local HTTP server whose handler records each request line and
 * answers with a canned reply. The test thread then pumps HttpClient::Dispatch so each reply comes
 * back as a signal. The fixture writes a config.ini naming the relief and login URL templates and
 * reparses the global settings, so each Configure call changes what the next request uses. Other
 * tests call SignDigest and the reply handler OnReliefTime directly, and read the shipped
 * configuration to check that its addresses use https.
 */
#include "base/AppSettings.h"
#include "base/Config.h"
#include "app/HttpApiClient.h"
#include "app/HttpClient.h"

#include "LocalHttpServer.h"
#include "TestApp.h"
#include "support/TempDir.h"
#include "support/Until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace {

class HttpApiClientTest : public ::testing::Test {
protected:
    // The handler runs on the server's thread while the test reads lines_ and sets reply_ on its
    // own, so both go through mutex_.
    HttpApiClientTest()
        : server_([this](const std::string& line, const std::string&) {
              std::lock_guard<std::mutex> lock(mutex_);
              lines_.push_back(line);
              return reply_;
          })
    {
    }

    // Writes a two-entry map of "key|value" strings; an empty argument leaves that template empty.
    // The settings are then reparsed with a program path in the same bin folder as the file just
    // written.
    void Configure(const std::string& relief, const std::string& login = "")
    {
        dir_.Write("bin/config.ini", "[config]\ncount=2\nstr0=ApiReliefUrl|" + relief +
                                         "\nstr1=ApiUserLoginInfoUrl|" + login + "\n");
        GetGlobalSettings().ParseCommandLine({dir_ / "bin/client"}, dir_ / "bin/client");
    }
    void SetReply(const std::string& r)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = r;
    }
    std::string LastLine()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_.empty() ? "" : lines_.back();
    }
    bool DispatchOne()
    {
        // Retries Dispatch until one reply has been handed to its callback, and returns false if
        // none comes within 30 seconds.
        return testsupport::Until([&] { return http_.Dispatch(); }, std::chrono::seconds(30));
    }

    TempDir dir_;
    TestApp app_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::string reply_;
    // Declared after the mutex, lines and reply its handler uses, so they exist first and outlive
    // it; api_ likewise comes after the http_ it points to.
    LocalHttpServer server_;
    HttpClient http_;
    HttpApiClient api_{&http_};
};

} // namespace

TEST(HttpApiSign, DigestIsLowerCaseMd5OfKeyAndSalt)
{
    // md5("abc") with the salt "" and with a salt following the key directly.
    EXPECT_EQ(HttpApiClient::SignDigest("abc", ""), "900150983cd24fb0d6963f7d28e17f72");
    // The salt is appended straight to the key, so both calls hash the same three characters
    // "abc".
    EXPECT_EQ(HttpApiClient::SignDigest("a", "bc"), HttpApiClient::SignDigest("ab", "c"));
}

TEST_F(HttpApiClientTest, SignsOnlyWithOwnUserAndPlaceholder)
{
    Configure(server_.Url("/relief?g=$GameId$&s=$SignKey$&k=$sessionkey$"));
    SetReply(LocalHttpServer::Reply(200, "{}"));

    // With no user, $GameId$ is still filled in, but $SignKey$ and $sessionkey$ stay literal in
    // the URL.
    api_.RequestReliefTime();
    ASSERT_TRUE(DispatchOne());
    EXPECT_EQ(LastLine(), "GET /relief?g=408&s=$SignKey$&k=$sessionkey$ HTTP/1.1");

    // Once a user with a session key exists, the key replaces $sessionkey$ and its salted digest
    // replaces $SignKey$.
    app_.hasUser = true;
    app_.user.sessionKey = "KEY";
    api_.RequestReliefAward();
    ASSERT_TRUE(DispatchOne());
    EXPECT_EQ(LastLine(), "POST /relief?g=408&s=" + HttpApiClient::SignDigest("KEY", HttpApiClient::kDefaultSignSalt) +
                              "&k=KEY HTTP/1.1");

    // A template with no placeholders goes out unchanged, even with a user set.
    Configure(server_.Url("/relief?plain"));
    api_.RequestReliefTime();
    ASSERT_TRUE(DispatchOne());
    EXPECT_EQ(LastLine(), "GET /relief?plain HTTP/1.1");
}

TEST_F(HttpApiClientTest, RepliesBecomeSignals)
{
    Configure(server_.Url("/relief"), server_.Url("/login"));
    struct Result {
        bool ok = false;
        std::string message;
        int seconds = -1;
    } got;
    api_.SigReliefTime.connect([&](bool ok, const std::string& m, int s) { got = {ok, m, s}; });
    struct Case {
        std::string reply;
        bool ok;
        std::string message;
        int seconds;
    } cases[] = {
        {LocalHttpServer::Reply(200, R"({"IsSuccess":true,"Second":42})"), true, "", 42},
        {LocalHttpServer::Reply(200, R"({"IsSuccess":true})"), true, "", 0},
        {LocalHttpServer::Reply(200, R"({"IsSuccess":true,"Second":"42"})"), true, "", 0},
        {LocalHttpServer::Reply(200, R"({"IsSuccess":false,"Message":"no","Second":5})"), false, "no", 0},
        {LocalHttpServer::Reply(200, R"({"IsSuccess":"yes","Message":"m"})"), false, "m", 0},
        {LocalHttpServer::Reply(200, R"({"IsSuccess":tru)"), false, "", 0},
        {LocalHttpServer::Reply(200, R"([1,2])"), false, "", 0},
        {LocalHttpServer::Reply(200, ""), false, "", 0},
        {LocalHttpServer::Reply(500, R"({"IsSuccess":true,"Second":1})"), false, "Connect Failed", 0},
    };
    // Seconds count only when IsSuccess is the boolean true and Second is a number. Message is
    // passed on only on failure, and any non-200 status reads as "Connect Failed".
    for (const Case& c : cases) {
        SetReply(c.reply);
        // Reset per case, so a signal that never fired would show up as seconds -1.
        got = Result();
        api_.RequestReliefTime();
        ASSERT_TRUE(DispatchOne());
        EXPECT_EQ(got.ok, c.ok) << c.reply;
        EXPECT_EQ(got.message, c.message) << c.reply;
        EXPECT_EQ(got.seconds, c.seconds) << c.reply;
    }

    struct Login {
        bool ok = false;
        std::string message = "unset";
        bool recharged = false, given = false;
    } login;
    api_.SigUserLoginInfo.connect([&](bool ok, const std::string& m, bool r, bool g) { login = {ok, m, r, g}; });
    // The reply carries only Recharged, yet the handler still reports given as true.
    SetReply(LocalHttpServer::Reply(200, R"({"IsSuccess":true,"Recharged":false})"));
    api_.RequestUserLoginInfo();
    ASSERT_TRUE(DispatchOne());
    EXPECT_TRUE(login.ok);
    EXPECT_FALSE(login.recharged);
    EXPECT_TRUE(login.given);
    SetReply(LocalHttpServer::Reply(404, "gone"));
    api_.RequestUserLoginInfo();
    ASSERT_TRUE(DispatchOne());
    EXPECT_FALSE(login.ok);
    EXPECT_EQ(login.message, ""); // this handler keeps the message empty
}

TEST_F(HttpApiClientTest, MissingTemplateSendsNothing)
{
    // An empty relief template means the relief and treasure box requests send nothing and raise
    // no signal.
    Configure("", server_.Url("/login"));
    SetReply(LocalHttpServer::Reply(200, R"({"IsSuccess":true})"));
    bool called = false, marked = false;
    api_.SigReliefTime.connect([&](bool, const std::string&, int) { called = true; });
    api_.SigTreasureBoxTime.connect([&](bool, const std::string&, int) { called = true; });
    api_.SigUserLoginInfo.connect([&](bool, const std::string&, bool, bool) { marked = true; });
    api_.RequestReliefTime();
    api_.RequestTreasureBoxTime();
    // A request that is sent, after them: the one worker sends in order and
    // hands the replies back in order, so a request of theirs comes first.
    api_.RequestUserLoginInfo();
    ASSERT_TRUE(DispatchOne());
    EXPECT_FALSE(called);
    EXPECT_TRUE(marked);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        EXPECT_EQ(lines_, std::vector<std::string>{"GET /login HTTP/1.1"});
    }
    // Nothing else is queued, which confirms the skipped requests left no reply behind.
    EXPECT_FALSE(http_.Dispatch());
}

namespace {

// The "key|value" entries of the shipped configuration's string map.
std::vector<std::string> ShippedConfigEntries()
{
    // If TC_SOURCE_DIR is unset or the file does not load, the result is empty, which the callers
    // then fail on.
    const char* source = std::getenv("TC_SOURCE_DIR");
    Config ini;
    if (!source || !ini.Load(std::string(source) + "/assets/app/program/config.ini"))
        return {};
    std::vector<std::string> entries;
    // config.count gives how many strN keys to read, from str0 up to strN-1.
    const int n = ini.GetInt("config.count", 0);
    for (int i = 0; i < n; ++i)
        entries.push_back(ini.GetString("config.str" + std::to_string(i), ""));
    return entries;
}

} // namespace

// The shipped configuration sends the session key only over https.
TEST(HttpApiClientConfig, SessionKeyUrlsUseHttps)
{
    const std::vector<std::string> entries = ShippedConfigEntries();
    ASSERT_FALSE(entries.empty());
    int carrying = 0;
    for (const std::string& entry : entries) {
        // The session key appears under either spelling of the placeholder, so both are checked.
        if (entry.find("$SessionKey$") == std::string::npos && entry.find("$USER_SESSION_KEY$") == std::string::npos)
            continue;
        ++carrying;
        EXPECT_NE(entry.find("|https://"), std::string::npos) << entry;
    }
    // Guards against passing vacuously if no entry carries a session key.
    EXPECT_GT(carrying, 0);
}

// A hostile server's reply nested without end fails the request, as any
// unreadable reply does, instead of overflowing the stack of the UI thread.
TEST(HttpApiReply, DeepNestingFailsTheReply)
{
    // Deep enough that a parser recursing once per level would exhaust the stack.
    const size_t kDeep = 200000;
    auto repeat = [](const std::string& unit, size_t n) {
        std::string s;
        s.reserve(unit.size() * n);
        for (size_t i = 0; i < n; ++i)
            s += unit;
        return s;
    };
    struct Case {
        std::string body;
        bool ok;
        int seconds;
    } cases[] = {
        {repeat("[", kDeep), false, 0},
        {repeat("{\"a\":", kDeep), false, 0},
        {repeat("[", kDeep) + repeat("]", kDeep), false, 0},
        {R"({"IsSuccess":true,"Second":7,"x":)" + repeat("[", 40) + repeat("]", 40) + "}", false, 0},
        // Nesting a reply really uses stays fine, and brackets in strings do not count.
        {R"({"IsSuccess":true,"Second":7,"x":[{"y":[1]}],"s":")" + repeat("[", 100) + "\"}", true, 7},
    };
    // Built with no HttpClient. The handler is fed a hand-built response, so no network is
    // involved.
    HttpApiClient api;
    for (const Case& c : cases) {
        bool called = false, ok = false;
        int seconds = -1;
        // The scoped connection drops at the end of each iteration, so only the current case's
        // slot records.
        boost::signals2::scoped_connection conn = api.SigReliefTime.connect([&](bool k, const std::string&, int s) {
            called = true;
            ok = k;
            seconds = s;
        });
        HttpRequest request;
        HttpResponse response(&request);
        response.SetSucceed(true);
        response.SetResponseCode(200);
        response.GetResponseData().assign(c.body.begin(), c.body.end());
        // In the fourth case, 41 levels counting the outer object already fail, while the fifth
        // case's four levels pass.
        api.OnReliefTime(nullptr, &response);
        EXPECT_TRUE(called) << c.body.substr(0, 40);
        EXPECT_EQ(ok, c.ok) << c.body.substr(0, 40);
        EXPECT_EQ(seconds, c.seconds) << c.body.substr(0, 40);
    }
}

// Every page and API address the shipped configuration names is https.
TEST(HttpApiClientConfig, EveryAddressTemplateUsesHttps)
{
    int addresses = 0;
    for (const std::string& entry : ShippedConfigEntries()) {
        // Entries without "://" are not addresses and are skipped.
        if (entry.find("://") == std::string::npos)
            continue;
        ++addresses;
        EXPECT_NE(entry.find("|https://"), std::string::npos) << entry;
    }
    // At least six addresses must be seen, so an emptied or unreadable configuration cannot pass.
    EXPECT_GE(addresses, 6);
}
