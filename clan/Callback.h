#pragma once
#include <functional>
#include <utility>

namespace clan {

// A settable callback: an empty one does nothing when invoked.
template <typename Signature>
class Callback;

template <typename R, typename... Args>
class Callback<R(Args...)> : public std::function<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;
    using Function::Function;
    Callback() = default;
    Callback(const Function& f) : Function(f) {}
    Callback(Function&& f) : Function(std::move(f)) {}

    template <typename F>
    void set(F&& f) { Function::operator=(std::forward<F>(f)); }
    void clear() { Function::operator=(nullptr); }
    bool is_null() const { return !static_cast<bool>(*this); }

    // Calls a copy, so the callback may replace or destroy itself (or its
    // owner) while it runs. An empty callback returns R().
    R invoke(Args... args) const {
        if (is_null()) return R();
        Function copy(*this);
        return copy(std::forward<Args>(args)...);
    }
};

} // namespace clan
