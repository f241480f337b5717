#include "app/HttpClient.h"

#include "LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

struct Result {
    bool called = false;
    bool ok = false;
    int code = 0;
    std::string body;
    std::string error;
};

HttpRequest* MakeRequest(HttpRequest::Type type, const std::string& url, Result* out)
{
    auto* r = new HttpRequest;
    r->SetType(type);
    r->SetUrl(url);
    if (out)
        r->SetCallback([out](HttpClient*, HttpResponse* resp) {
            out->called = true;
            out->ok = resp->IsSucceed();
            out->code = resp->GetResponseCode();
            out->body = resp->GetResponseText();
            out->error = resp->GetErrorBuffer();
        });
    return r;
}

// Dispatches until n responses were handled (bounded, not a timing check).
int DispatchUntil(HttpClient& client, int n)
{
    int handled = 0;
    for (int i = 0; i < 2000 && handled < n; ++i) {
        if (client.Dispatch())
            ++handled;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return handled;
}

std::string Serve(const std::string& line, const std::string& body)
{
    if (line.rfind("GET /ok ", 0) == 0)
        return LocalHttpServer::Reply(200, "hello");
    if (line.rfind("POST /echo ", 0) == 0 || line.rfind("PUT /echo ", 0) == 0)
        return LocalHttpServer::Reply(201, line.substr(0, line.find(' ')) + ":" + body);
    if (line.rfind("DELETE /ok ", 0) == 0)
        return LocalHttpServer::Reply(204, "");
    if (line.rfind("GET /slow ", 0) == 0)
        return "";
    return LocalHttpServer::Reply(404, "not here");
}

} // namespace

TEST(HttpClient, AnswersByStatus)
{
    LocalHttpServer server(&Serve);
    struct Case {
        HttpRequest::Type type;
        std::string path;
        std::string body;
        bool ok;
        int code;
        std::string reply;
    } cases[] = {
        {HttpRequest::kGet, "/ok", "", true, 200, "hello"},
        {HttpRequest::kPost, "/echo", "a=1", true, 201, "POST:a=1"},
        {HttpRequest::kPut, "/echo", "x", true, 201, "PUT:x"},
        {HttpRequest::kDelete, "/ok", "", true, 204, ""},
        // libcurl calls this a finished transfer; the status makes it a failure, body kept.
        {HttpRequest::kGet, "/missing", "", false, 404, "not here"},
    };
    HttpClient client;
    for (const Case& c : cases) {
        Result r;
        HttpRequest* req = MakeRequest(c.type, server.Url(c.path), &r);
        if (!c.body.empty())
            req->SetRequestData(c.body.data(), c.body.size());
        client.Send(req);
        ASSERT_EQ(DispatchUntil(client, 1), 1) << c.path;
        EXPECT_TRUE(r.called);
        EXPECT_EQ(r.ok, c.ok) << c.path;
        EXPECT_EQ(r.code, c.code) << c.path;
        EXPECT_EQ(r.body, c.reply) << c.path;
        EXPECT_EQ(r.error.empty(), c.ok) << c.path;
    }
}

TEST(HttpClient, ConnectionFailures)
{
    LocalHttpServer server(&Serve);
    HttpClient client;
    client.SetReadTimeout(1);
    Result refused, slow;
    client.Send(MakeRequest(HttpRequest::kGet, "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/", &refused));
    client.Send(MakeRequest(HttpRequest::kGet, server.Url("/slow"), &slow));
    ASSERT_EQ(DispatchUntil(client, 2), 2);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.code, -1);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(slow.ok);
    EXPECT_EQ(slow.code, -1);
    EXPECT_FALSE(slow.error.empty());
}

TEST(HttpClient, OneResponsePerDispatchInOrderAndEmptyCallback)
{
    LocalHttpServer server(&Serve);
    HttpClient client;
    std::vector<std::string> order;
    for (std::string path : {"/ok", "/missing"}) {
        HttpRequest* r = MakeRequest(HttpRequest::kGet, server.Url(path), nullptr);
        r->SetCallback([&order, path](HttpClient*, HttpResponse*) { order.push_back(path); });
        client.Send(r);
    }
    client.Send(MakeRequest(HttpRequest::kGet, server.Url("/ok"), nullptr)); // no callback
    client.Send(nullptr);
    EXPECT_EQ(DispatchUntil(client, 1), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"/ok"}));
    EXPECT_EQ(DispatchUntil(client, 2), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"/ok", "/missing"}));
    EXPECT_FALSE(client.Dispatch());
}
