#pragma once
#include "base/SignalTypes.h"
#include <memory>

namespace wui {

// A bool signal answers with its last slot's result; false with no slot.
struct LastBool {
    typedef bool result_type;
    template <class It>
    bool operator()(It first, It last) const
    {
        bool r = false;
        for (; first != last; ++first)
            r = *first;
        return r;
    }
};

// Signals are held by shared pointer so that an emission keeps its signal
// alive even when a slot deletes the widget that owns it.
template <class Sig>
using SharedSignal = std::shared_ptr<Sig>;

template <class Sig, class... Args>
auto EmitShared(const SharedSignal<Sig>& sig, Args&&... args)
{
    SharedSignal<Sig> keep = sig;
    return (*keep)(std::forward<Args>(args)...);
}

} // namespace wui

namespace wui {
class InputState;
class Message;
class XGraphics;
struct InputEvent;
struct Rect;
} // namespace wui

// The toolkit's signal types beyond the common ones (Signals.cpp).
#define TC_WUI_SIGNALS(X)                                          \
    X(bool(), wui::LastBool)                                       \
    X(bool(const wui::InputEvent&), wui::LastBool)                 \
    X(void(const wui::InputEvent&))                                \
    X(void(const wui::InputEvent&, const wui::InputState&))        \
    X(void(const wui::Rect&))                                      \
    X(void(int, int))                                              \
    X(void(unsigned long, void*))                                  \
    X(void(void*, bool&))                                          \
    X(void(wui::Message&))                                         \
    X(void(wui::XGraphics&, const wui::Rect&))
TC_WUI_SIGNALS(TC_EXTERN_SIGNAL)
