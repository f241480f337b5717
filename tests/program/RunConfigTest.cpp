// The run command points every web address of the program's config.ini at the
// stand-in's web port (TC_WEB_PORT), whatever host the source names: the
// program trusts every host its config.ini names with the player's session
// key. Each run may take another port: the file must name this run's port.
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using xvfbrun::ReadFile;
using xvfbrun::Shell;

struct Address {
    std::string scheme, authority;
};

// Every "scheme://authority" in the text, read by hand.
std::vector<Address> Addresses(const std::string& text)
{
    std::vector<Address> out;
    for (size_t at = text.find("://"); at != std::string::npos; at = text.find("://", at + 3)) {
        size_t from = at;
        while (from > 0 && std::isalpha(static_cast<unsigned char>(text[from - 1])))
            --from;
        size_t end = at + 3;
        while (end < text.size() && std::string("/?#\"' \n").find(text[end]) == std::string::npos)
            ++end;
        out.push_back({text.substr(from, at - from), text.substr(at + 3, end - at - 3)});
    }
    return out;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string ConfigValue(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t bar = line.find('|');
        const size_t eq = line.find('=');
        if (bar != std::string::npos && eq != std::string::npos && line.substr(eq + 1, bar - eq - 1) == key)
            return line.substr(bar + 1);
    }
    return "";
}

// Runs tc_web_config of the scripts under `root` for `port` into `config`.
int WriteConfig(const std::string& root, const std::string& config, const std::string& port)
{
    return Shell("bash -c 'source \"" + root + "/scripts/common.sh\" && tc_web_config \"" + config + "\" " + port + "'");
}

// What a player's run must hold: every address plain http at the stand-in,
// no example host left anywhere, the payment page's host the stand-in's too.
void ExpectOnlyTheStandin(const std::string& written, const std::string& port, size_t addresses)
{
    const std::vector<Address> found = Addresses(written);
    EXPECT_EQ(found.size(), addresses) << written;
    for (const Address& a : found) {
        EXPECT_EQ(a.scheme, "http") << written;
        EXPECT_EQ(a.authority, "127.0.0.1:" + port) << written;
    }
    EXPECT_EQ(Lower(written).find("example"), std::string::npos) << written;
    EXPECT_EQ(ConfigValue(written, "PayPageHost"), "127.0.0.1:" + port) << written;
}

const char* const kPorts[] = {"18001", "18002", "18001"};

} // namespace

TEST(RunCommand, EveryWebAddressOfTheProgramNamesTheStandinOfThisRun)
{
    const char* source = std::getenv("TC_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string pristine = ReadFile(std::string(source) + "/assets/app/program/config.ini");
    const size_t addresses = Addresses(pristine).size();
    ASSERT_GE(addresses, 6u) << "the source names the web API, the pay pages and the help page";
    ASSERT_NE(Lower(pristine).find("www.example.com"), std::string::npos) << "a host beside api and pay";

    // As the build lays the program folder out.
    TempDir dir;
    const std::string config = dir / "config.ini";
    std::filesystem::copy_file(std::string(source) + "/assets/app/program/config.ini", config);
    for (const char* port : kPorts) {
        SCOPED_TRACE(port);
        ASSERT_EQ(WriteConfig(source, config, port), 0);
        const std::string written = ReadFile(config);
        ExpectOnlyTheStandin(written, port, addresses);
        // The rest is the source's: paths, placeholders, keys.
        EXPECT_NE(written.find("http://127.0.0.1:" + std::string(port) + "/api/relief?gameid=$GameId$&userid=$UserId$"
                               "&sessionkey=$SessionKey$&sign=$SignKey$\n"),
                  std::string::npos)
            << written;
        EXPECT_NE(written.find("HelpUrl|http://127.0.0.1:" + std::string(port) + "/help/$GameKey$\n"), std::string::npos)
            << written;
        EXPECT_EQ(ConfigValue(written, "ApiSignSalt"), ConfigValue(pristine, "ApiSignSalt"));
        EXPECT_EQ(ConfigValue(written, "PayPageKey"), ConfigValue(pristine, "PayPageKey"));
    }
}

// Hosts of any name, in any case, with a port or a user, two on one line.
TEST(RunCommand, WebAddressesOfAnyHostAreRewritten)
{
    const char* source = std::getenv("TC_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TempDir root;
    std::filesystem::create_directories(root / "scripts");
    std::filesystem::copy_file(std::string(source) + "/scripts/common.sh", root / "scripts/common.sh");
    root.Write("assets/app/program/config.ini",
               "[config]\n"
               "count=6\n"
               "str0=HelpUrl|https://www.example.com/help/$GameKey$\n"
               "str1=ApiReliefUrl|HTTPS://Api.Example.ORG:8443/api/relief?x=1\n"
               "str2=RechargeUrl|http://user:pw@10.1.2.3/pay#top\n"
               "str3=Note|see http://a.example.net and https://b.example.net/x\n"
               "str4=PayPageHost|pay.example.com\n"
               "str5=ApiSignSalt|Tq4.sign-Salt_16\n");
    const std::string config = root / "config.ini";
    for (const char* port : kPorts) {
        SCOPED_TRACE(port);
        ASSERT_EQ(WriteConfig(root.path(), config, port), 0);
        const std::string p = port;
        const std::string written = ReadFile(config);
        EXPECT_EQ(written, "[config]\n"
                           "count=6\n"
                           "str0=HelpUrl|http://127.0.0.1:" + p + "/help/$GameKey$\n"
                           "str1=ApiReliefUrl|http://127.0.0.1:" + p + "/api/relief?x=1\n"
                           "str2=RechargeUrl|http://127.0.0.1:" + p + "/pay#top\n"
                           "str3=Note|see http://127.0.0.1:" + p + " and http://127.0.0.1:" + p + "/x\n"
                           "str4=PayPageHost|127.0.0.1:" + p + "\n"
                           "str5=ApiSignSalt|Tq4.sign-Salt_16\n");
        ExpectOnlyTheStandin(written, port, 5);
    }
}
