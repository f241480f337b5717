#pragma once
#include "app/HttpRequest.h"
#include "app/HttpResponse.h"

#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct x509_store_st;

// Sends requests on one worker thread; finished responses are handed back to
// the UI thread, one per Dispatch call.
class HttpClient {
public:
    static HttpClient& Instance();

    // A reply body larger than this, counted after decoding, fails the request.
    static constexpr size_t kDefaultMaxReplyBytes = 4u << 20;
    // Redirects followed for one request; one more fails it.
    static constexpr long kMaxRedirects = 5;

    HttpClient();
    ~HttpClient(); // stops and joins the worker

    // Takes ownership of the request; the worker starts on first use.
    void Send(HttpRequest* request);
    // Calls the callback of at most one finished response, then deletes it
    // with its request. Returns whether a response was handled.
    bool Dispatch();

    void SetConnectTimeout(int seconds);
    void SetReadTimeout(int seconds);
    void SetMaxReplyBytes(size_t bytes);
    // TLS peers are always verified; an empty CA file means the system store.
    void SetCaFile(const std::string& path);
    void SetCookieFile(const std::string& path);

    // Ends the worker: the request in flight is aborted, queued ones dropped.
    void Stop();

private:
    void Worker();
    void Perform(HttpRequest* request, HttpResponse* response);
    // The trust store the file at `path` holds, read with the mark and
    // parsed once while it stays named; null, logged once and with
    // trustError_ telling why, when it cannot be read as a regular file or
    // holds no certificate.
    x509_store_st* TrustStore(const std::string& path);

    std::mutex settingsMutex_;
    int connectTimeout_ = 30;
    int readTimeout_ = 60;
    size_t maxReplyBytes_ = kDefaultMaxReplyBytes;
    std::string cookieFile_;
    std::string caFile_;

    std::mutex requestMutex_;
    std::condition_variable wake_;
    std::deque<HttpRequest*> requests_;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};

    // The worker's own.
    std::string trustPath_;
    x509_store_st* trustStore_ = nullptr;
    std::string trustError_;

    std::mutex responseMutex_;
    std::deque<HttpResponse*> responses_;

    std::mutex dispatchMutex_;
    std::mutex startMutex_;
    std::thread worker_;
};
