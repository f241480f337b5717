/*
 * Sends the web service's relief, treasure-box and login-information requests and turns their JSON
 * replies into signals. Request takes the address from a configuration key, lets the application
 * expand it and fills the sign placeholder; SendRequest then queues it on the HTTP client with a
 * callback bound to one member handler. When the client dispatches the reply, that handler reads
 * it through ReadReply and emits its signal with the fields it needs. A key with no address sends
 * nothing, so no signal fires for it.
 */
#include "app/HttpApiClient.h"

#include "base/AppSettings.h"
#include "app/FrameApp.h"
#include "app/HttpClient.h"

#include <boost/algorithm/string.hpp>
#include <openssl/evp.h>
#include <rapidjson/document.h>

// Defines the signal types the header declares extern.
TC_HTTP_API_SIGNALS(TC_INSTANTIATE_SIGNAL)

namespace {

const char* const kSignPlaceholder = "$SignKey$";
const char* const kConnectFailed = "Connect Failed";
// Replies nest a level or two; a deeper one is refused before it is parsed.
const int kMaxJsonDepth = 32;

// Whether the arrays and objects of a JSON text nest no deeper than maxDepth.
bool NestsWithin(const char* text, size_t size, int maxDepth)
{
    // Counts open brackets outside strings; a backslash skips the next character, so an escaped
    // quote does not end a string. "[{"a":"]"}]" reaches depth 2. Closers only lower the count, so
    // unbalanced text passes here and fails in the parse.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Defaults for a reply that says nothing: failure, zeros, and true for both flags, so an absent
// flag reads as set.
struct Reply {
    bool ok = false;
    std::string message;
    int second = 0;
    int content = 0;
    bool recharged = true;
    bool givenVipAward = true;
};

// Reads a reply the way every handler does; `requireSuccessMember` is the
// login-information handler's stricter check.
Reply ReadReply(HttpResponse* response, bool requireSuccessMember, bool failureMessage)
{
    Reply r;
    // Only a failed transfer carries a message, and only when asked; a bad body gives failure with
    // an empty message.
    if (!response || !response->IsSucceed()) {
        if (failureMessage)
            r.message = kConnectFailed;
        return r;
    }
    rapidjson::Document doc;
    // Parsed where it lies: a large reply is not copied again.
    const std::vector<char>& body = response->GetResponseData();
    if (body.empty() || !NestsWithin(body.data(), body.size(), kMaxJsonDepth))
        return r;
    // Iterative: however the text nests, the parse uses no stack of ours.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (doc.HasParseError() || !doc.IsObject())
        return r;
    // The stricter check returns before Message is read; otherwise a reply without IsSuccess still
    // fails but may carry its Message.
    if (requireSuccessMember && !doc.HasMember("IsSuccess"))
        return r;
    auto it = doc.FindMember("IsSuccess");
    // A non-boolean IsSuccess, such as "true" or 1, counts as failure.
    if (it != doc.MemberEnd() && it->value.IsBool())
        r.ok = it->value.GetBool();
    if (r.ok) {
        // Members absent or of another type, such as 3.5 for an int, keep the defaults.
        auto readInt = [&](const char* name, int& out) {
            auto m = doc.FindMember(name);
            if (m != doc.MemberEnd() && m->value.IsInt())
                out = m->value.GetInt();
        };
        auto readBool = [&](const char* name, bool& out) {
            auto m = doc.FindMember(name);
            if (m != doc.MemberEnd() && m->value.IsBool())
                out = m->value.GetBool();
        };
        readInt("Second", r.second);
        readInt("Content", r.content);
        readBool("Recharged", r.recharged);
        readBool("GivenVipDailyAward", r.givenVipAward);
    } else {
        auto m = doc.FindMember("Message");
        if (m != doc.MemberEnd() && m->value.IsString())
            r.message.assign(m->value.GetString(), m->value.GetStringLength());
    }
    return r;
}

} // namespace

const char* const HttpApiClient::kDefaultSignSalt = "Tq4.sign-Salt_16";

HttpApiClient& HttpApiClient::Instance()
{
    // Built on first use with no client of its own, so its requests go to HttpClient::Instance().
    static HttpApiClient api;
    return api;
}

HttpApiClient::HttpApiClient(HttpClient* client) : client_(client) {}

std::string HttpApiClient::SignDigest(const std::string& sessionKey, const std::string& salt)
{
    // MD5 over the session key followed by the salt, as lowercase hex: 16 bytes make 32
    // characters, high nibble first, so 0xAB becomes "ab"; a digest failure yields an empty
    // string.
    std::string s = sessionKey + salt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(s.data(), s.size(), digest, &len, EVP_md5(), nullptr) != 1)
        return std::string();
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        unsigned char b = digest[i];
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 0xF]);
    }
    return out;
}

void HttpApiClient::SignUrl(std::string& url)
{
    FrameApp* app = FrameApp::Instance();
    FrameApp::OwnUserFields user;
    // Left as is without an application, an own user or the placeholder; this search is
    // case-sensitive though the replacement is not.
    if (!app || !app->GetOwnUserFields(user) || url.find(kSignPlaceholder) == std::string::npos)
        return;
    std::string salt = GetGlobalSettings().GetConfigString("ApiSignSalt");
    if (salt.empty())
        salt = kDefaultSignSalt;
    boost::algorithm::ireplace_all(url, kSignPlaceholder, SignDigest(user.sessionKey, salt));
}

void HttpApiClient::Request(const char* key, int type, Handler handler)
{
    // A missing key gives an empty address, which SendRequest drops.
    std::string url = GetGlobalSettings().GetConfigString(key);
    if (FrameApp* app = FrameApp::Instance())
        app->ExpandUrl(url);
    SignUrl(url);
    SendRequest(url, std::string(), type, handler);
}

void HttpApiClient::SendRequest(const std::string& url, const std::string& body, int type, Handler handler)
{
    if (url.empty())
        return;
    HttpClient& client = client_ ? *client_ : HttpClient::Instance();
    // The client takes the request and deletes it after dispatch, or at once while it is stopping.
    auto* request = new HttpRequest;
    request->SetType(static_cast<HttpRequest::Type>(type));
    request->SetUrl(url);
    if (!body.empty())
        request->SetRequestData(body.data(), body.size());
    // Captures this, so the object must outlive every request it queued.
    request->SetCallback([this, handler](HttpClient* c, HttpResponse* r) { (this->*handler)(c, r); });
    // Set on the client at each send, so it holds for every later transfer of that client.
    client.SetConnectTimeout(kConnectTimeoutSeconds);
    client.Send(request);
}

// Both share one address key; only GET or POST tells them apart, and Request sends no body.
void HttpApiClient::RequestReliefTime() { Request("ApiReliefUrl", HttpRequest::kGet, &HttpApiClient::OnReliefTime); }
void HttpApiClient::RequestReliefAward() { Request("ApiReliefUrl", HttpRequest::kPost, &HttpApiClient::OnReliefAward); }
void HttpApiClient::RequestTreasureBoxTime()
{
    Request("ApiTreasureBoxUrl", HttpRequest::kGet, &HttpApiClient::OnTreasureBoxTime);
}
void HttpApiClient::RequestTreasureBoxAward()
{
    Request("ApiTreasureBoxUrl", HttpRequest::kPost, &HttpApiClient::OnTreasureBoxAward);
}
void HttpApiClient::RequestUserLoginInfo()
{
    Request("ApiUserLoginInfoUrl", HttpRequest::kGet, &HttpApiClient::OnUserLoginInfo);
}

void HttpApiClient::OnReliefTime(HttpClient*, HttpResponse* response)
{
    // A failed transfer reports the connect-failed message; the seconds stay 0 unless the reply
    // holds an int.
    Reply r = ReadReply(response, false, true);
    SigReliefTime(r.ok, r.message, r.second);
}

void HttpApiClient::OnReliefAward(HttpClient*, HttpResponse* response)
{
    Reply r = ReadReply(response, false, true);
    SigReliefAward(r.ok, r.message, r.content);
}

void HttpApiClient::OnTreasureBoxTime(HttpClient*, HttpResponse* response)
{
    Reply r = ReadReply(response, false, true);
    SigTreasureBoxTime(r.ok, r.message, r.second);
}

void HttpApiClient::OnTreasureBoxAward(HttpClient*, HttpResponse* response)
{
    Reply r = ReadReply(response, false, true);
    SigTreasureBoxAward(r.ok, r.message, r.second, r.content);
}

void HttpApiClient::OnUserLoginInfo(HttpClient*, HttpResponse* response)
{
    // Stricter: IsSuccess must be present, and a failed transfer leaves the message empty.
    Reply r = ReadReply(response, true, false);
    SigUserLoginInfo(r.ok, r.message, r.recharged, r.givenVipAward);
}
