/*
 * Each accessor returns a function-local static; the trust test starts as an empty std::function.
 */
#include "wui/WebNavigate.h"

wui::WebNavigateSignal& GetWebNavigateSignal()
{
    static wui::WebNavigateSignal signal;
    return signal;
}

wui::WebPageTrust& GetWebPageTrust()
{
    static wui::WebPageTrust trust;
    return trust;
}
