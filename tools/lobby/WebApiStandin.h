#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// The platform's web service on one machine: relief, treasure box and login
// information on 127.0.0.1, as the client's web API client asks for them,
// and the few pages the game opens in its web dialogs (the table's task
// page, a notice, the VIP shop), whose links are the game's own commands.
// Every request must carry a valid signature (the MD5 of its session key and
// the signing salt); an unsigned or wrongly signed one is refused with
// IsSuccess false. Replies are the JSON the client reads ("IsSuccess",
// "Message", "Second", "Content", "Recharged", "GivenVipDailyAward").
class WebApiStandin {
public:
    struct Options {
        uint16_t port = 0;  // 0: any free port
        std::string salt = "Tq4.sign-Salt_16";
        int reliefSeconds = 10;
        int reliefAmount = 2000;
        int treasureSeconds = 30;
        int treasureAmount = 500;
        bool recharged = true;
    };

    explicit WebApiStandin(Options options);
    ~WebApiStandin();
    WebApiStandin(const WebApiStandin&) = delete;
    WebApiStandin& operator=(const WebApiStandin&) = delete;

    // Listens on 127.0.0.1; false with the reason when it cannot.
    bool Start(std::string& error);
    void Stop();
    uint16_t Port() const { return port_; }
    // One line per request: "web GET /api/relief ok" (or "refused").
    void SetLogSink(std::function<void(const std::string&)> sink) { log_ = std::move(sink); }
    // Called with the user id and the amount of each relief or treasure box
    // award handed out, so the game server adds it to the seat's score.
    void SetAwardSink(std::function<void(uint32_t, int)> sink) { award_ = std::move(sink); }

    // The reply to one request line's method and target (path and query);
    // status is the HTTP status code.
    std::string Answer(const std::string& method, const std::string& target, int& status);
    // The page at a path ("/task", "/notice", "/vip"); false for any other.
    bool Page(const std::string& path, std::string& html) const;
    // The full address of a path on this server.
    std::string PageUrl(const std::string& path) const;

    static std::string Md5Hex(const std::string& text);

private:
    void Serve();
    // Answer's work under the lock; awarded: the amount handed out, if any.
    std::string Reply(const std::string& method, const std::string& target, int& status, int& awarded,
                      uint32_t& user);
    void Handle(int fd);

    Options options_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::function<void(const std::string&)> log_;
    std::function<void(uint32_t, int)> award_;
    std::mutex mutex_;
    // Per user id: whether the relief count-down was handed out, and the chest's.
    std::map<std::string, bool> reliefStarted_;
};
