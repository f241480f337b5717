#pragma once
#include <string>

// The host of a plain http or https address, lower-cased; empty for anything
// else. Addresses a browser would read differently from a plain reading
// (white space or control characters, a user name or password, an escaped,
// non-ASCII or otherwise unusual host) count as no web address at all.
std::string WebAddressHost(const std::string& url);
