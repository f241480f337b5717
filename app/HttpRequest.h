/*
 * A plain holder for one request's method, URL, body bytes, header lines and completion callback,
 * filled by the caller before sending; it does no I/O itself.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

class HttpClient;
class HttpResponse;

// One HTTP request, filled by the caller and owned by the client once sent.
class HttpRequest {
public:
    enum Type { kGet = 0, kPost = 1, kPut = 2, kDelete = 3, kUnknown = 4 };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    virtual ~HttpRequest() = default;

    void SetType(Type type) { type_ = type; }
    Type GetType() const { return type_; }
    void SetUrl(const std::string& url) { url_ = url; }
    const std::string& GetUrl() const { return url_; }
    void SetRequestData(const char* data, size_t size) { data_.assign(data, data + size); }
    // An empty body gives null rather than the pointer of an empty vector.
    const char* GetRequestData() const { return data_.empty() ? nullptr : data_.data(); }
    size_t GetRequestDataSize() const { return data_.size(); }
    void SetCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& GetCallback() const { return callback_; }
    void SetHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    // Returns a copy, so editing the result leaves the request's headers unchanged.
    std::vector<std::string> GetHeaders() const { return headers_; }

private:
    // Stays kUnknown until SetType is called.
    Type type_ = kUnknown;
    std::string url_;
    std::vector<char> data_;
    Callback callback_;
    std::vector<std::string> headers_;
};
