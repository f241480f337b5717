// The stand-in's web awards and chat relay: what reaches the seat's score and
// what the table gets back.
#include "base/ClientPacket.h"
#include "tools/lobby/LobbyProtocol.h"
#include "tools/lobby/WebApiStandin.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::string Signed(const std::string& path, const std::string& user)
{
    return path + "?userid=" + user + "&sessionkey=sk&sign=" + WebApiStandin::Md5Hex(std::string("sk") + "Tq4.sign-Salt_16");
}

TEST(WebApiStandin, ReliefAndTreasureAwardsGoToTheSeat)
{
    WebApiStandin web(WebApiStandin::Options{});
    std::vector<std::pair<uint32_t, int>> credited;
    web.SetAwardSink([&](uint32_t user, int amount) { credited.emplace_back(user, amount); });
    int status = 0;
    // An award before its count-down, a refused sign and the count-downs credit nothing.
    EXPECT_NE(web.Answer("POST", Signed("/api/relief", "1001"), status).find("false"), std::string::npos);
    EXPECT_NE(web.Answer("POST", "/api/relief?userid=1001&sessionkey=sk&sign=x", status).find("false"),
              std::string::npos);
    web.Answer("GET", Signed("/api/relief", "1001"), status);
    web.Answer("GET", Signed("/api/treasurebox", "1001"), status);
    web.Answer("GET", Signed("/api/logininfo", "1001"), status);
    EXPECT_TRUE(credited.empty());
    EXPECT_NE(web.Answer("POST", Signed("/api/relief", "1001"), status).find("\"Content\":2000"), std::string::npos);
    EXPECT_NE(web.Answer("POST", Signed("/api/treasurebox", "1001"), status).find("\"Content\":500"),
              std::string::npos);
    // Relief once per count-down.
    web.Answer("POST", Signed("/api/relief", "1001"), status);
    EXPECT_EQ(credited, (std::vector<std::pair<uint32_t, int>>{{1001, 2000}, {1001, 500}}));
}

TEST(LobbyProtocol, ChatLinesComeBackToTheTable)
{
    // The game's chat request: relay kind 101 (room), message 200, the record
    // (length, pad, colour, sender, receiver, pad) and a 1024-byte text field.
    std::string body("\x65\x00\xc8\x00", 4);
    const std::string text = "\xc4\xe3\xba\xc3" "abc"; // "你好abc" in GBK
    body += std::string("\x07\x00\x00\x00\xff\xff\xff\x00\xe9\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20);
    body += text + std::string(1024 - text.size(), '\0');
    ClientPacket chat(0, 1, 1);
    chat.SetPayload(body);
    // Back as the room server's chat message (200) with the text cut to its length.
    EXPECT_EQ(LobbyProtocol::ChatEcho(chat), body.substr(0, 4 + 20 + 7));

    ClientPacket other(0, 1, 1);
    other.SetPayload(std::string("\x65\x00\xc9\x00", 4) + body.substr(4));
    ClientPacket shortOne(0, 1, 1);
    shortOne.SetPayload(body.substr(0, 20));
    ClientPacket toGame(0, 1, 1);
    toGame.SetPayload(std::string("\x64\x00\xc8\x00", 4) + body.substr(4));
    ClientPacket lengthTooLong(0, 1, 1);
    lengthTooLong.SetPayload(body.substr(0, 4) + "\xff\x7f" + body.substr(6, 18 + 3));
    for (const ClientPacket* p : {&other, &shortOne, &toGame})
        EXPECT_EQ(LobbyProtocol::ChatEcho(*p), "");
    // A length beyond the bytes sent is cut to what is there.
    EXPECT_EQ(LobbyProtocol::ChatEcho(lengthTooLong).size(), 4u + 20 + 3);
}

} // namespace
