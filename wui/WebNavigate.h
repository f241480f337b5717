#pragma once
#include <boost/signals2/signal.hpp>
#include <functional>
#include <string>

namespace wui {

class WebBrowser;

// True when any handler answered true; every handler still runs.
struct AnyTrue {
    typedef bool result_type;
    template <class It>
    bool operator()(It first, It last) const
    {
        bool r = false;
        for (; first != last; ++first)
            r = *first || r;
        return r;
    }
};

using WebNavigateSignal = boost::signals2::signal<bool(const std::string& url, WebBrowser* browser), AnyTrue>;
using WebPageTrust = std::function<bool(const std::string& pageUrl)>;

} // namespace wui

// Fired by every toolkit browser before it navigates; a true answer cancels
// the navigation. One for the whole process, made on first use.
wui::WebNavigateSignal& GetWebNavigateSignal();

// Whether the page at an address may command the game and size its window
// (it is on one of the game's own origins). The application installs the
// test; without one no page may.
wui::WebPageTrust& GetWebPageTrust();
