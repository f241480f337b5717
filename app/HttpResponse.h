/*
 * Holds what was filled in for one request: success flag, status code, body and header bytes,
 * error text, and a pointer back to its request. The default destructor leaves that request alone.
 */
#pragma once
#include <string>
#include <vector>

class HttpRequest;

// The worker's answer to one request.
class HttpResponse {
public:
    explicit HttpResponse(HttpRequest* request) : request_(request) {}
    virtual ~HttpResponse() = default;

    HttpRequest* GetRequest() const { return request_; }
    bool IsSucceed() const { return succeeded_; }
    void SetSucceed(bool ok) { succeeded_ = ok; }
    // A mutable reference, so bytes can be appended in place without copying.
    std::vector<char>& GetResponseData() { return data_; }
    // Copies the whole body into a new string on each call.
    std::string GetResponseText() const { return std::string(data_.begin(), data_.end()); }
    std::vector<char>& GetResponseHeader() { return header_; }
    int GetResponseCode() const { return code_; }
    void SetResponseCode(int code) { code_ = code; }
    const std::string& GetErrorBuffer() const { return error_; }
    void SetErrorBuffer(const std::string& text) { error_ = text; }

private:
    HttpRequest* request_;
    bool succeeded_ = false;
    std::vector<char> data_;
    std::vector<char> header_;
    // Stays -1 until SetResponseCode is called.
    int code_ = -1;
    std::string error_;
};
