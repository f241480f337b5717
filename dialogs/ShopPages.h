#pragma once
#include <string>

// The web pages the purchase and bank dialogs send the player to, opened in
// the desktop's browser.

// "RechargeUrl" of config.ini, opened as it stands; nothing when it is empty
// or not an http or https address. False when nothing was opened.
bool OpenRechargePage();

// The payment page: https://<host>/View/AliPay?site=0&Uid=<account>&Key=<key>,
// from the settings "PayPageHost", "PayPageAccount" and "PayPageKey" of
// config.ini. Empty (and logged) when one is missing or not of its form: a
// host name, a decimal account, 32 lower-case hexadecimal digits.
std::string PaymentPageUrl();
// Opens the payment page; false when it is not configured or could not open.
bool OpenPaymentPage();
