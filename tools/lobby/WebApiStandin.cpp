/*
 * Serves a small HTTP/1.1 endpoint on the loopback address from one background thread. Start binds
 * and listens, then Serve accepts connections one at a time and hands each to Handle. Handle reads
 * the request head, answers a GET for a known page with HTML and anything else with the JSON from
 * Answer, then closes the connection. Answer runs Reply under mutex_ and passes any award to the
 * award sink only afterwards, so the sink never runs with the lock held. The only state kept
 * across requests is reliefStarted_, which lets a relief be paid only after a GET has started its
 * count-down.
 */
#include "tools/lobby/WebApiStandin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Cap on the request head Handle gathers: reading stops here even without a blank line, and the
// request line is still parsed from what arrived.
const size_t kMaxRequest = 16384;
// How long Serve waits for a connection before it checks stop_ again, so Stop's join returns
// within about this long while no connection is being handled.
const int kPollMs = 100;
// The wait for each read in Handle: a client that stays silent this long has its connection
// dropped without a reply.
const int kReadMs = 2000;

// Splits the text after the first '?' on '&', and each pair at its first '='. Pairs without '='
// are dropped, a repeated key keeps its last value, and values are kept as sent, with no
// percent-decoding. Example: "/api/relief?userid=7&sign=ab&x" gives {userid: 7, sign: ab}.
std::map<std::string, std::string> Query(const std::string& target)
{
    std::map<std::string, std::string> out;
    const size_t q = target.find('?');
    if (q == std::string::npos)
        return out;
    std::istringstream in(target.substr(q + 1));
    for (std::string pair; std::getline(in, pair, '&');) {
        const size_t eq = pair.find('=');
        if (eq != std::string::npos)
            out[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    return out;
}

// The JSON for a refusal, with why placed in the Message field as given.
std::string Refused(const std::string& why)
{
    return "{\"IsSuccess\":false,\"Message\":\"" + why + "\"}";
}

} // namespace

WebApiStandin::WebApiStandin(Options options) : options_(std::move(options)) {}

WebApiStandin::~WebApiStandin() { Stop(); }

// Hashes with OpenSSL's one-shot EVP_Digest and writes each digest byte as two lowercase hex
// digits, high nibble first (byte 0xA5 gives "a5"), so an MD5 yields 32 characters; an empty
// string comes back if the digest fails.
std::string WebApiStandin::Md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr) != 1)
        return std::string();
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

bool WebApiStandin::Start(std::string& error)
{
    // Close-on-exec: the game the stand-in starts must not keep the port.
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    // Lets a restart bind the same port again while an earlier socket on it still lingers.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(options_.port);
    socklen_t len = sizeof addr;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // errno still holds the failing call's code here; the listener is closed and reset so that
        // Stop and a later Start find no socket.
        error = "web port " + std::to_string(options_.port) + ": " + std::strerror(errno);
        close(listener_);
        listener_ = -1;
        return false;
    }
    // With options_.port 0 the kernel picks the port, and the address read back by getsockname is
    // the only place the chosen number is learnt; Port and PageUrl report it.
    port_ = ntohs(addr.sin_port);
    stop_ = false;
    // port_ and listener_ are set before the thread starts, so Serve and PageUrl see their final
    // values.
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void WebApiStandin::Stop()
{
    // The join comes before the close so Serve is never polling or accepting on a closed
    // descriptor; a second call, or one without Start, finds nothing to join or close.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        close(listener_);
    listener_ = -1;
}

void WebApiStandin::Serve()
{
    // Connections are served one after another on this thread, so a slow client holds up the next
    // for as long as Handle waits on it.
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // Timeouts and poll errors alike loop back to check stop_.
        if (poll(&p, 1, kPollMs) <= 0)
            continue;
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        Handle(fd);
        // Every reply says Connection: close, so each connection carries exactly one request.
        close(fd);
    }
}

void WebApiStandin::Handle(int fd)
{
    // The request line and headers; a body (the client sends none) is not read.
    std::string request;
    char buf[1024];
    // Reads until the blank line that ends the headers or until kMaxRequest bytes; a timeout, an
    // error or a closed peer ends the connection with no reply.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequest) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kReadMs) <= 0)
            return;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return;
        request.append(buf, size_t(n));
    }
    // Only the first line is parsed, split on whitespace into method and target; a malformed line
    // leaves them empty, skips the pages and ends as a 404 from Reply.
    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, target;
    line >> method >> target;
    int status = 200;
    std::string body;
    std::string type = "application/json";
    // Pages are tried first, by the path without its query; a GET for any other path, and every
    // other method, goes to the JSON API.
    if (method == "GET" && Page(target.substr(0, target.find('?')), body)) {
        type = "text/html; charset=utf-8";
        if (log_)
            log_("web GET " + target.substr(0, target.find('?')) + " page");
    } else {
        body = Answer(method, target, status);
    }
    // Any status other than 200 is labelled Not Found; Reply produces only 200 and 404.
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                              "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    size_t sent = 0;
    // write may send only part of the reply, so the loop continues from where it stopped and drops
    // the connection on an error.
    while (sent < reply.size()) {
        const ssize_t n = write(fd, reply.data() + sent, reply.size() - sent);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

std::string WebApiStandin::PageUrl(const std::string& path) const
{
    // Built from port_, so it names the real port only after Start; before that it gives port 0.
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

namespace {

// A page of flat colour blocks at fixed places: its links are easy to find
// on the screen. size: the "window-custom" content, empty for none.
std::string PageHtml(const std::string& title, const std::string& size, const std::string& background,
                     const std::string& text, const std::vector<std::array<std::string, 4>>& links,
                     const std::string& more = std::string())
{
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title>";
    if (!size.empty())
        html += "<meta name=\"window-custom\" content=\"" + size + "\">";
    html += "<style>body{margin:0;background:" + background +
            ";font-family:sans-serif;color:#333;overflow:hidden}"
            "h1{margin:0;height:50px;line-height:50px;padding-left:16px;font-size:20px;background:#1e609c;color:#fff}"
            "p{margin:16px}a{position:absolute;top:200px;width:150px;height:70px;line-height:70px;"
            "text-align:center;color:#fff;text-decoration:none;font-size:18px;border-radius:8px}</style></head>"
            "<body><h1>" +
            title + "</h1><p>" + text + "</p>";
    // Each link: address, left edge, colour, label.
    for (const auto& l : links)
        html += "<a href=\"" + l[0] + "\" style=\"left:" + l[1] + "px;background:" + l[2] + "\">" + l[3] + "</a>";
    return html + more + "</body></html>";
}

} // namespace

bool WebApiStandin::Page(const std::string& path, std::string& html) const
{
    // The close link shared by the pages, placed at left 350 unless a page moves it, as the notice
    // does to 110.
    const std::array<std::string, 4> close{"Vornix://CloseMyself", "350", "#b22222", "关闭"};
    // Links sit at left 20, 185 and 350, each 150 wide, so the last ends at 500 inside the
    // 520-wide window; the first carries this server's own notice address from PageUrl.
    if (path == "/task") {
        html = PageHtml("每日任务", "width=520&height=300", "#fdf6e3", "捕获 100 条鱼，领取 2000 金币。",
                        {{"Vornix://PopWebDlg:" + PageUrl("/notice"), "20", "#2e8b57", "公告"},
                         {"Vornix://Recharge", "185", "#d2691e", "充值"},
                         close});
        return true;
    }
    if (path == "/notice") {
        // The size its links need: the close link ends 270 down, the frame
        // with inline content (a violet block at (250, 100), 100 x 60) 350 across.
        html = PageHtml("公告", "width=380&height=290", "#e0f0ff", "今晚八点，黄金鱼潮。",
                        {{close[0], "110", close[2], close[3]}},
                        "<iframe srcdoc=\"<body style='margin:0;background:#8a2be2'></body>\" "
                        "style=\"position:absolute;left:250px;top:100px;width:100px;height:60px;border:0\"></iframe>");
        return true;
    }
    if (path == "/vip") {
        // Enter in the months field sends them to the game with a command. A
        // script's address must be a valid URL: the argument goes in a query
        // ("Cmd:25" would read as a port, and some ports are refused).
        html = PageHtml("VIP 商城", "width=600&height=360", "#fff4d6", "开通 VIP，每日领取金币。",
                        {{"Vornix://Recharge", "20", "#d2691e", "充值"}, close},
                        // The field turns green while it has the keyboard: a player (and a
                        // test) sees where keys go before typing.
                        "<style>#months:focus{background:#c8f0c8}</style>"
                        "<input id=\"months\" onkeydown=\"if(event.key==='Enter')"
                        "location.href='Vornix://BuyVip?months='+encodeURIComponent(this.value);\" "
                        "style=\"position:absolute;left:20px;top:120px;width:200px;height:36px;font-size:20px\">");
        return true;
    }
    // For any other path Handle falls back to the JSON API.
    return false;
}

std::string WebApiStandin::Answer(const std::string& method, const std::string& target, int& status)
{
    // Reply fills awarded and user; the award sink is called here, after Reply has released
    // mutex_, and only for a positive amount.
    int awarded = 0;
    uint32_t user = 0;
    std::string reply = Reply(method, target, status, awarded, user);
    if (awarded > 0 && award_)
        award_(user, awarded);
    return reply;
}

std::string WebApiStandin::Reply(const std::string& method, const std::string& target, int& status, int& awarded,
                                 uint32_t& user)
{
    const std::string path = target.substr(0, target.find('?'));
    std::map<std::string, std::string> q = Query(target);
    // Guards reliefStarted_ across requests; the log sink also runs under it.
    std::lock_guard<std::mutex> lock(mutex_);
    auto log = [&](const std::string& outcome) {
        if (log_)
            log_("web " + method + " " + path + " " + outcome);
    };
    status = 200;
    // Unknown paths get a 404 before any signature check.
    if (path != "/api/relief" && path != "/api/treasurebox" && path != "/api/logininfo") {
        status = 404;
        log("unknown");
        return Refused("unknown");
    }
    // Signed with the session key the request names; anything else is refused.
    if (q["sessionkey"].empty() || q["sign"] != Md5Hex(q["sessionkey"] + options_.salt)) {
        log("refused");
        return Refused("bad sign");
    }
    log("ok");
    // strtoul gives 0 for a missing or non-numeric userid, so such a request is credited to user
    // 0.
    user = static_cast<uint32_t>(std::strtoul(q["userid"].c_str(), nullptr, 10));
    // Only POST pays out; GET, or any other method, gets the count-down reply.
    const bool award = method == "POST";
    if (path == "/api/relief") {
        if (!award) {
            // A GET arms one payout for this userid string. Example: GET then POST pays
            // reliefAmount (2000 by default) and clears the flag, so a second POST is refused
            // until another GET.
            reliefStarted_[q["userid"]] = true;
            return "{\"IsSuccess\":true,\"Second\":" + std::to_string(options_.reliefSeconds) + "}";
        }
        // An unseen userid gets a false entry here and is refused.
        if (!reliefStarted_[q["userid"]])
            return Refused("no relief due");
        reliefStarted_[q["userid"]] = false;
        awarded = options_.reliefAmount;
        return "{\"IsSuccess\":true,\"Content\":" + std::to_string(options_.reliefAmount) + "}";
    }
    // The treasure box keeps no state: each signed POST pays treasureAmount again.
    if (path == "/api/treasurebox") {
        if (!award)
            return "{\"IsSuccess\":true,\"Second\":" + std::to_string(options_.treasureSeconds) + "}";
        awarded = options_.treasureAmount;
        return "{\"IsSuccess\":true,\"Second\":" + std::to_string(options_.treasureSeconds) +
               ",\"Content\":" + std::to_string(options_.treasureAmount) + "}";
    }
    // /api/logininfo answers every method with the configured recharged flag and a fixed true for
    // the daily award, and never awards.
    return std::string("{\"IsSuccess\":true,\"Recharged\":") + (options_.recharged ? "true" : "false") +
           ",\"GivenVipDailyAward\":true}";
}
