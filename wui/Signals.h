#pragma once
#include <boost/signals2/signal.hpp>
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
