#pragma once
#include "base/SignalTypes.h"

#include <string>

class HttpClient;
class HttpResponse;

// The client's signal types (HttpApiClient.cpp).
#define TC_HTTP_API_SIGNALS(X) \
    X(void(bool, const std::string&, int)) \
    X(void(bool, const std::string&, int, int)) \
    X(void(bool, const std::string&, bool, bool))
TC_HTTP_API_SIGNALS(TC_EXTERN_SIGNAL)

// Requests of the platform's web service (relief, treasure box, login info).
// URLs come from "config.ini", are expanded by the application and signed;
// the JSON replies come back as signals on the UI thread.
class HttpApiClient {
public:
    static constexpr int kConnectTimeoutSeconds = 15;
    // Default signing salt; "config.ini" may set "ApiSignSalt" instead.
    static const char* const kDefaultSignSalt;

    static HttpApiClient& Instance();

    explicit HttpApiClient(HttpClient* client = nullptr);

    boost::signals2::signal<void(bool, const std::string&, int)> SigReliefTime;
    boost::signals2::signal<void(bool, const std::string&, int)> SigReliefAward;
    boost::signals2::signal<void(bool, const std::string&, int)> SigTreasureBoxTime;
    boost::signals2::signal<void(bool, const std::string&, int, int)> SigTreasureBoxAward;
    boost::signals2::signal<void(bool, const std::string&, bool, bool)> SigUserLoginInfo;

    void RequestReliefTime();
    void RequestReliefAward();
    void RequestTreasureBoxTime();
    void RequestTreasureBoxAward();
    void RequestUserLoginInfo();

    // Replaces "$SignKey$" with the MD5 of the own session key and the salt.
    static void SignUrl(std::string& url);
    static std::string SignDigest(const std::string& sessionKey, const std::string& salt);

    void OnReliefTime(HttpClient* client, HttpResponse* response);
    void OnReliefAward(HttpClient* client, HttpResponse* response);
    void OnTreasureBoxTime(HttpClient* client, HttpResponse* response);
    void OnTreasureBoxAward(HttpClient* client, HttpResponse* response);
    void OnUserLoginInfo(HttpClient* client, HttpResponse* response);

private:
    using Handler = void (HttpApiClient::*)(HttpClient*, HttpResponse*);
    void Request(const char* key, int type, Handler handler);
    void SendRequest(const std::string& url, const std::string& body, int type, Handler handler);

    HttpClient* client_;
};
