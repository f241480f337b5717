#pragma once
#include <string>

// The host of a plain http or https address, lower-cased; empty for anything
// else. Addresses a browser would read differently from a plain reading
// (white space or control characters, a user name or password, an escaped,
// non-ASCII or otherwise unusual host) count as no web address at all.
std::string WebAddressHost(const std::string& url);

// The origin of such an address, "scheme://host:port", lower-cased and with
// the scheme's own port when the address names none; empty where
// WebAddressHost is, or for a port no browser would take. Two addresses
// reach the same server by the same protocol only when their origins match.
std::string WebAddressOrigin(const std::string& url);
