#include "base/WebAddress.h"

#include <gtest/gtest.h>

// The host as a browser would contact it, or nothing where a browser could
// read the address otherwise.
TEST(WebAddress, HostOfPlainWebAddressesOnly)
{
    struct Case {
        const char* url;
        const char* host;
    } cases[] = {
        {"http://api.example.com/x?y#z", "api.example.com"},
        {"HTTPS://API.Example.Com", "api.example.com"},
        {"https://api.example.com:8443/", "api.example.com"},
        {"http://127.0.0.1:18765/task", "127.0.0.1"},
        {"http://[::1]:80/", "[::1]"},
        {"http://api.example.com?x", "api.example.com"},
        {"http://api.example.com#x", "api.example.com"},
        {"http://evil.example\\@api.example.com/", "evil.example"},
        {"http://user@api.example.com/", ""},
        {"http://user:pw@api.example.com/", ""},
        {"http://api.example.com:x/", ""},
        {"http://api.example.com:80:80/", ""},
        {"http://api%2eexample.com/", ""},
        {"http://api.exa mple.com/", ""},
        {"http://api.exa\tmple.com/", ""},
        {" http://api.example.com/", ""},
        {"http://\xe4\xbe\x8b.example/", ""},
        {"http:///path", ""},
        {"http://:80/", ""},
        {"http://[::1/", ""},
        {"http:api.example.com", ""},
        {"ftp://api.example.com/", ""},
        {"vornix://PopWebDlg:http://api.example.com/", ""},
        {"javascript:alert(1)//http://api.example.com/", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebAddressHost(c.url), c.host) << c.url;
}
