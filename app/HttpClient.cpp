#include "app/HttpClient.h"

#include "base/DebugLog.h"
#include "platform/Descriptors.h"
#include "platform/RegularFile.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Only the web's own protocols, for the first URL and for every redirect.
const char* const kWebProtocols = "http,https";

// Collects a reply's body or header lines up to a cap. libcurl hands over
// decoded bytes, so a small compressed reply cannot grow past it either.
struct CappedBuffer {
    std::vector<char>* out;
    size_t cap;
    bool overflowed = false;
};

size_t AppendCapped(char* data, size_t size, size_t count, void* user)
{
    auto* buffer = static_cast<CappedBuffer*>(user);
    const size_t n = size * count;
    if (n > buffer->cap - std::min(buffer->cap, buffer->out->size())) {
        buffer->overflowed = true;
        return 0; // ends the transfer with a write error
    }
    buffer->out->insert(buffer->out->end(), data, data + n);
    return n;
}

// How long one wait for the transfer's sockets may last: an abort is seen
// at least this often.
const int kWaitMs = 1000;

// Sockets are born close-on-exec: a program started from another thread in
// the meantime gets none of them.
curl_socket_t OpenMarkedSocket(void*, curlsocktype, curl_sockaddr* address)
{
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// libcurl opens a few sockets and files of its own without the
// close-on-exec mark (its wake-up pair, the resolver's pair, the cookie
// file): each of its steps runs as an unmarked opening, so that no process
// is launched on the strength of a seal meanwhile. A launch waits for one
// step at most, and no step waits for the network: the waits between steps
// hold no launch up, a lookup given up is not waited for, and the trust
// store comes parsed. Runs one easy handle's transfer to its end; its
// result.
CURLcode Transfer(CURL* curl, char* errorBuffer)
{
    CURLM* multi = nullptr;
    CURLMcode mc = CURLM_OK;
    {
        platform::UnmarkedOpening opening;
        multi = curl_multi_init();
        if (multi)
            mc = curl_multi_add_handle(multi, curl);
    }
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    for (int running = 1; mc == CURLM_OK && running;) {
        {
            platform::UnmarkedOpening opening;
            mc = curl_multi_perform(multi, &running);
        }
        if (mc == CURLM_OK && running)
            mc = curl_multi_poll(multi, nullptr, 0, kWaitMs, nullptr);
    }
    CURLcode rc = CURLE_OK;
    if (mc != CURLM_OK) {
        if (!errorBuffer[0])
            std::snprintf(errorBuffer, CURL_ERROR_SIZE, "%s", curl_multi_strerror(mc));
        rc = mc == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_BAD_FUNCTION_ARGUMENT;
    } else {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl)
                rc = msg->data.result;
    }
    platform::UnmarkedOpening opening;
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return rc;
}

// The store a request's TLS connections trust; none refuses them.
struct Trust {
    X509_STORE* store;
    bool refused = false;
};

// Every connection's TLS context trusts the store already parsed.
CURLcode UseTrustStore(CURL*, void* context, void* data)
{
    auto* trust = static_cast<Trust*>(data);
    if (!trust->store) {
        trust->refused = true;
        return CURLE_SSL_CACERT_BADFILE;
    }
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(context), trust->store);
    return CURLE_OK;
}

// A trust store larger than this is not one.
const size_t kMaxTrustStoreBytes = 16u << 20;

struct CurlGlobal {
    // OpenSSL reads its configuration here.
    CurlGlobal()
    {
        platform::UnmarkedOpening opening;
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }
};

} // namespace

HttpClient& HttpClient::Instance()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient()
{
    // Not thread-safe in libcurl: done once, on whichever thread creates the first client.
    static CurlGlobal global;
}

HttpClient::~HttpClient()
{
    Stop();
    X509_STORE_free(trustStore_);
    for (HttpRequest* r : requests_)
        delete r;
    for (HttpResponse* r : responses_) {
        delete r->GetRequest();
        delete r;
    }
}

void HttpClient::Send(HttpRequest* request)
{
    {
        std::lock_guard<std::mutex> lock(startMutex_);
        if (!worker_.joinable() && !stopping_)
            worker_ = std::thread(&HttpClient::Worker, this);
    }
    if (!request)
        return;
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        if (stopping_) {
            delete request;
            return;
        }
        requests_.push_back(request);
    }
    wake_.notify_one();
}

bool HttpClient::Dispatch()
{
    std::lock_guard<std::mutex> dispatchLock(dispatchMutex_);
    HttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(responseMutex_);
        if (responses_.empty())
            return false;
        response = responses_.front();
        responses_.pop_front();
    }
    HttpRequest* request = response->GetRequest();
    if (request && request->GetCallback())
        request->GetCallback()(this, response);
    delete response;
    delete request;
    return true;
}

void HttpClient::SetConnectTimeout(int seconds)
{
    std::lock_guard<std::mutex> lock(settingsMutex_);
    connectTimeout_ = seconds;
}

void HttpClient::SetReadTimeout(int seconds)
{
    std::lock_guard<std::mutex> lock(settingsMutex_);
    readTimeout_ = seconds;
}

void HttpClient::SetMaxReplyBytes(size_t bytes)
{
    std::lock_guard<std::mutex> lock(settingsMutex_);
    maxReplyBytes_ = bytes;
}

void HttpClient::SetCaFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(settingsMutex_);
    caFile_ = path;
}

void HttpClient::SetCookieFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(settingsMutex_);
    cookieFile_ = path;
}

void HttpClient::Stop()
{
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        stopping_ = true;
    }
    abort_ = true;
    wake_.notify_all();
    std::lock_guard<std::mutex> lock(startMutex_);
    if (worker_.joinable())
        worker_.join();
}

void HttpClient::Worker()
{
    for (;;) {
        HttpRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(requestMutex_);
            wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            if (stopping_)
                break;
            request = requests_.front();
            requests_.pop_front();
        }
        auto* response = new HttpResponse(request);
        Perform(request, response);
        std::lock_guard<std::mutex> lock(responseMutex_);
        responses_.push_back(response);
    }
}

X509_STORE* HttpClient::TrustStore(const std::string& path)
{
    if (path == trustPath_ && (trustStore_ || !trustError_.empty()))
        return trustStore_;
    X509_STORE_free(trustStore_);
    trustStore_ = nullptr;
    trustPath_ = path;
    trustError_.clear();
    std::string text;
    if (!platform::ReadRegularFile(path, kMaxTrustStoreBytes, text, trustError_) || text.size() > INT_MAX) {
        if (trustError_.empty())
            trustError_ = "too large";
    } else {
        BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
        STACK_OF(X509_INFO)* read = bio ? PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr) : nullptr;
        X509_STORE* store = read ? X509_STORE_new() : nullptr;
        int certificates = 0;
        for (int i = 0; store && i < sk_X509_INFO_num(read); ++i) {
            const X509_INFO* info = sk_X509_INFO_value(read, i);
            if (info->x509 && X509_STORE_add_cert(store, info->x509))
                ++certificates;
            if (info->crl)
                X509_STORE_add_crl(store, info->crl);
        }
        sk_X509_INFO_pop_free(read, X509_INFO_free);
        BIO_free(bio);
        if (certificates)
            trustStore_ = store;
        else
            X509_STORE_free(store);
        if (!trustStore_)
            trustError_ = "no certificate in it";
    }
    // Once for the file while it stays named, not once a request.
    if (!trustStore_)
        DebugLog("http: the trust file " + path + " cannot be used (" + trustError_ + "); https requests fail");
    return trustStore_;
}

void HttpClient::Perform(HttpRequest* request, HttpResponse* response)
{
    int connectTimeout, readTimeout;
    size_t maxReply;
    std::string caFile, cookieFile;
    {
        std::lock_guard<std::mutex> lock(settingsMutex_);
        connectTimeout = connectTimeout_;
        readTimeout = readTimeout_;
        maxReply = maxReplyBytes_;
        caFile = caFile_;
        cookieFile = cookieFile_;
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        response->SetErrorBuffer("curl_easy_init failed");
        return;
    }
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &OpenMarkedSocket);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    if (curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kWebProtocols) != CURLE_OK ||
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols) != CURLE_OK) {
        response->SetErrorBuffer("cannot limit the protocols to http and https");
        curl_easy_cleanup(curl);
        return;
    }
    // A server that redirects in a loop gets a few requests, not endless ones.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A length announced beyond the cap fails before the body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReply));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(readTimeout));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    // Peers are always verified; the CA file only picks the trust store.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (caFile.empty()) {
        char* builtIn = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &builtIn) == CURLE_OK && builtIn)
            caFile = builtIn;
    }
    // Handed over parsed: libcurl would open the file without the mark and
    // parse it within a step, on every request. The path never goes to
    // libcurl: it opens whatever is named there, and a FIFO would hold the
    // step, and every launch behind it, for good. A file that cannot be read
    // fails the request when it comes to TLS; plain http goes on.
    Trust trust{caFile.empty() ? nullptr : TrustStore(caFile)};
    if (!caFile.empty()) {
        if (curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &UseTrustStore) != CURLE_OK) {
            response->SetErrorBuffer("cannot hand the trust store to libcurl");
            curl_easy_cleanup(curl);
            return;
        }
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &trust);
        curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A lookup given up (timed out, aborted) is left to end on its own:
    // waiting for it would hold a step, and every launch, for as long as the
    // name takes.
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Stray proxy variables of the environment must not redirect our calls.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort_);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION,
                     +[](void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                         return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
                     });

    curl_slist* headers = nullptr;
    for (const std::string& h : request->GetHeaders())
        headers = curl_slist_append(headers, h.c_str());
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!cookieFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, cookieFile.c_str());
        curl_easy_setopt(curl, CURLOPT_COOKIEJAR, cookieFile.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, request->GetUrl().c_str());
    CappedBuffer body{&response->GetResponseData(), maxReply};
    CappedBuffer header{&response->GetResponseHeader(), maxReply};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendCapped);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &AppendCapped);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &header);

    auto setBody = [&] {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request->GetRequestData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->GetRequestDataSize()));
    };
    switch (request->GetType()) {
    case HttpRequest::kGet:
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        break;
    case HttpRequest::kPost:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        setBody();
        break;
    case HttpRequest::kPut:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
        setBody();
        break;
    case HttpRequest::kDelete:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        break;
    default:
        break;
    }

    CURLcode rc = Transfer(curl, errorBuffer);
    long code = -1;
    bool codeRead = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 0;
    response->SetResponseCode(codeRead ? static_cast<int>(code) : -1);
    // libcurl reports a 404 as a finished transfer: the status decides.
    bool ok = rc == CURLE_OK && codeRead && code >= 200 && code <= 299;
    response->SetSucceed(ok);
    if (!ok) {
        std::string text = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
        if (rc == CURLE_OK)
            text = "HTTP status " + std::to_string(code);
        else if (body.overflowed || header.overflowed || rc == CURLE_FILESIZE_EXCEEDED)
            text = "reply larger than " + std::to_string(maxReply) + " bytes";
        else if (trust.refused)
            text = "the trust file " + caFile + " cannot be used: " + trustError_;
        // What came before the cap is of no use to anyone; let it go now.
        if (body.overflowed)
            std::vector<char>().swap(response->GetResponseData());
        response->SetErrorBuffer(text);
    }
    if (headers)
        curl_slist_free_all(headers);
    // The cookie jar is written here.
    platform::UnmarkedOpening opening;
    curl_easy_cleanup(curl);
}

