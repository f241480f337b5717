/*
 * Pins down two parsers of http and https addresses. WebAddressHost gives the lower-cased host,
 * keeping the brackets of an IPv6 literal. WebAddressOrigin gives scheme, host and port, filling
 * in 80 or 443 when the port is missing or empty. Both return an empty string for any other
 * scheme. They also return empty for any address a browser could read differently: user info,
 * percent escapes, blanks, leading spaces, non-ASCII hosts, a missing host or a malformed port.
 */
#include "base/WebAddress.h"

#include <gtest/gtest.h>

// The host as a browser would contact it, or nothing where a browser could
// read the address otherwise.
TEST(WebAddress, HostOfPlainWebAddressesOnly)
{
    // In the backslash case the host ends at the backslash, so the "@" after it lies in the path
    // and is not taken as user info; the host is the text before it. A leading blank is rejected,
    // not trimmed.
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

// The origin two addresses must share to reach the same server by the same
// protocol: the scheme's own port fills in, the rest is as the host above.
TEST(WebAddress, OriginWithTheSchemesPort)
{
    // Ports are read as numbers: leading zeros drop out (018765 gives 18765), 0 and 65535 are
    // accepted, and 65536 or a value too long for any integer empties the result. An explicit 443
    // on http stays as written, since only a missing or empty port takes the scheme's default.
    struct Case {
        const char* url;
        const char* origin;
    } cases[] = {
        {"https://api.example.com/x", "https://api.example.com:443"},
        {"HTTPS://API.Example.Com:443", "https://api.example.com:443"},
        {"http://api.example.com?x", "http://api.example.com:80"},
        {"http://api.example.com:/x", "http://api.example.com:80"},
        {"https://api.example.com:8443/", "https://api.example.com:8443"},
        {"http://api.example.com:443/", "http://api.example.com:443"},
        {"http://127.0.0.1:018765/task", "http://127.0.0.1:18765"},
        {"http://[::1]:8080/", "http://[::1]:8080"},
        {"http://api.example.com:0/", "http://api.example.com:0"},
        {"http://api.example.com:65535/", "http://api.example.com:65535"},
        {"http://api.example.com:65536/", ""},
        {"http://api.example.com:99999999999999999999/", ""},
        {"http://user@api.example.com/", ""},
        {"http://api.example.com:x/", ""},
        {"ftp://api.example.com/", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebAddressOrigin(c.url), c.origin) << c.url;
}
