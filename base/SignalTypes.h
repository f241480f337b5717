#pragma once
// A signal type that many files connect to or emit is compiled once: the
// header that declares such signals lists their types with
// TC_EXTERN_SIGNAL, and one source of its folder with
// TC_INSTANTIATE_SIGNAL. Every other file then uses that copy instead of
// compiling the whole signal again (most of the build's time went there).
#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/signals2/signal_type.hpp>

namespace tcsignals {

template <class Sig>
struct Parts;
template <class R, class... A>
struct Parts<R(A...)> {
    using Result = boost::signals2::optional_last_value<R>;
    using Extended = boost::function<R(const boost::signals2::connection&, A...)>;
};

// The signal of Sig without locking, for signals of one thread.
template <class Sig>
using Unlocked = typename boost::signals2::signal_type<
    Sig, boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;

} // namespace tcsignals

// tcsignals::Unlocked<Sig> spelled out, as an explicit instantiation needs it.
#define TC_UNLOCKED_SIGNAL(...)                                                                              \
    boost::signals2::signal<__VA_ARGS__, tcsignals::Parts<__VA_ARGS__>::Result, int, std::less<int>,          \
                            boost::function<__VA_ARGS__>, tcsignals::Parts<__VA_ARGS__>::Extended,            \
                            boost::signals2::dummy_mutex>

#define TC_EXTERN_SIGNAL(...) extern template class boost::signals2::signal<__VA_ARGS__>;
#define TC_INSTANTIATE_SIGNAL(...) template class boost::signals2::signal<__VA_ARGS__>;
#define TC_EXTERN_UNLOCKED_SIGNAL(...) extern template class TC_UNLOCKED_SIGNAL(__VA_ARGS__);
#define TC_INSTANTIATE_UNLOCKED_SIGNAL(...) template class TC_UNLOCKED_SIGNAL(__VA_ARGS__);

// The plainest signals, found in every folder (SignalTypes.cpp).
#define TC_COMMON_SIGNALS(X) \
    X(void())                \
    X(void(bool))            \
    X(void(int))             \
    X(void(unsigned))
TC_COMMON_SIGNALS(TC_EXTERN_SIGNAL)
