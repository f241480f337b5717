/*
 * Runs a loopback HTTP server on its own thread for tests: the constructor binds an ephemeral port
 * and starts Serve, and the destructor sets stop_, joins the thread, then closes the listening
 * socket. Serve takes one connection at a time. It reads until the headers and any Content-Length
 * body have arrived, or until two quiet seconds pass, then passes the request line and body to the
 * handler. It then either sends the reply and closes, or holds the connection open until shutdown.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// A one-thread HTTP server on 127.0.0.1 for tests. The handler gets the
// request line and returns the full reply; an empty reply keeps the
// connection open without answering (a server that never responds).
class LocalHttpServer {
public:
    using Handler = std::function<std::string(const std::string& requestLine, const std::string& body)>;

    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler))
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // The zeroed port asks the kernel for a free one, which getsockname reads back before
        // listen, so Url works as soon as the constructor returns.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 8);
        // Started last, so fd_ and port_ are set before Serve reads them.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        // Serve polls with a 20 ms timeout, so it sees stop_ soon; the socket is closed only after
        // join so the thread never polls a closed descriptor.
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    static std::string Reply(int code, const std::string& body)
    {
        return "HTTP/1.1 " + std::to_string(code) + " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    // A port on which nothing listens.
    static int ClosedPort()
    {
        // Binding to port 0 and closing without listening yields a port the kernel just handed out
        // and nothing is listening on.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }

private:
    void Serve()
    {
        // Connections whose reply was empty; left open so the client keeps waiting, and closed
        // when the loop ends.
        std::vector<int> held;
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            std::string req;
            char buf[4096];
            // Total bytes expected; stays npos until the blank line ending the headers has
            // arrived.
            size_t need = std::string::npos;
            while (true) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 2000) <= 0)
                    break;
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                req.append(buf, static_cast<size_t>(n));
                size_t end = req.find("\r\n\r\n");
                if (end != std::string::npos && need == std::string::npos) {
                    size_t cl = req.find("Content-Length: ");
                    // The offset 16 skips "Content-Length: " and stoul reads the digits; a match
                    // past the headers is ignored. Example: headers ending at index 40 with length
                    // 5 give need = 40 + 4 + 5 = 49.
                    size_t bodyLen = cl == std::string::npos || cl > end ? 0 : std::stoul(req.substr(cl + 16));
                    need = end + 4 + bodyLen;
                }
                if (need != std::string::npos && req.size() >= need)
                    break;
            }
            // With no CRLF at all, the whole request is taken as the line.
            std::string line = req.substr(0, req.find("\r\n"));
            size_t end = req.find("\r\n\r\n");
            std::string body = end == std::string::npos ? "" : req.substr(end + 4);
            std::string reply = handler_(line, body);
            if (reply.empty()) {
                held.push_back(c);
                continue;
            }
            // MSG_NOSIGNAL keeps a peer that already hung up from raising SIGPIPE.
            send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(c);
        }
        for (int c : held)
            close(c);
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    // Written by the destructor's thread and read by Serve.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
