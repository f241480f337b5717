/*
 * Opens the recharge and payment pages in the desktop's browser from config.ini settings, after
 * checking their form. The payment address is built from three settings, each checked against a
 * character set, so none can carry '/', '?', '&' or '#' into the address.
 */
#include "dialogs/ShopPages.h"

#include "base/AppSettings.h"
#include "base/DebugLog.h"
#include "platform/Shell.h"

#include <cctype>

namespace {

const char* const kRechargeUrlKey = "RechargeUrl";
const char* const kHostKey = "PayPageHost";
const char* const kAccountKey = "PayPageAccount";
const char* const kKeyKey = "PayPageKey";
const char* const kPaymentPath = "/View/AliPay";
const size_t kKeyLength = 32;
const size_t kMaxHostLength = 253;

bool IsHostName(const std::string& s) {
    // Up to 253 characters of letters, digits, '-', '.' and ':' (which admits a port), not
    // starting with '-' or '.'.
    if (s.empty() || s.size() > kMaxHostLength || s.front() == '-' || s.front() == '.') return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '-' && c != '.' && c != ':') return false;
    return true;
}

bool IsDecimal(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!std::isdigit(c)) return false;
    return true;
}

bool IsLowerHexKey(const std::string& s) {
    // Exactly 32 characters of 0-9 and a-f; upper-case hex digits fail.
    if (s.size() != kKeyLength) return false;
    for (unsigned char c : s)
        if (!std::isdigit(c) && (c < 'a' || c > 'f')) return false;
    return true;
}

} // namespace

bool OpenRechargePage() {
    const std::string url = GetGlobalSettings().GetConfigString(kRechargeUrlKey);
    // An empty setting opens nothing and logs nothing.
    if (url.empty()) return false;
    // The desktop's opener would run a file or any other scheme as readily.
    if (!platform::IsWebUrl(url)) {
        DebugLog("recharge page: RechargeUrl in config.ini is not an http or https address; not opened");
        return false;
    }
    return platform::ShellOpen(url);
}

std::string PaymentPageUrl() {
    const AppSettings& settings = GetGlobalSettings();
    const std::string host = settings.GetConfigString(kHostKey);
    const std::string account = settings.GetConfigString(kAccountKey);
    const std::string key = settings.GetConfigString(kKeyKey);
    // Checked so that a damaged config.ini cannot point the browser elsewhere
    // or smuggle more parameters into the address.
    if (!IsHostName(host) || !IsDecimal(account) || !IsLowerHexKey(key)) {
        DebugLog("payment page: PayPageHost, PayPageAccount or PayPageKey missing or malformed in config.ini");
        return std::string();
    }
    // Only the checked values are spliced in, after the fixed scheme, path and site parameter.
    return "https://" + host + kPaymentPath + "?site=0&Uid=" + account + "&Key=" + key;
}

bool OpenPaymentPage() {
    const std::string url = PaymentPageUrl();
    // Short-circuits, so an empty address never reaches the shell.
    return !url.empty() && platform::ShellOpen(url);
}
