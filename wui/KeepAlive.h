#pragma once
#include "wui/Signals.h"
#include <vector>

namespace wui {

class KeepAliveObject;

// The per-frame pump step of the toolkit and the objects it serves.
class KeepAlive {
public:
    // The native message a pre-translate handler may claim; opaque here.
    using PreTranslateSignal = boost::signals2::signal<void(void* nativeMessage, bool& handled)>;

    static KeepAlive& GetObjects();
    // One step: native events, then every host window's queued input, then
    // every registered object.
    static void Process();

    void Register(KeepAliveObject* object) { objects_.push_back(object); }
    void Unregister(KeepAliveObject* object);
    bool IsRegistered(const KeepAliveObject* object) const;
    const std::vector<KeepAliveObject*>& Objects() const { return objects_; }
    PreTranslateSignal& FuncPreTranslate() { return preTranslate_; }

    // Native events drained per step at most, so one step never blocks.
    static constexpr int MaxNativeIterations = 64;

private:
    std::vector<KeepAliveObject*> objects_;
    PreTranslateSignal preTranslate_;
};

class KeepAliveObject {
public:
    KeepAliveObject();
    KeepAliveObject(const KeepAliveObject&) = delete;
    KeepAliveObject& operator=(const KeepAliveObject&) = delete;
    virtual ~KeepAliveObject();
    virtual void Process() = 0;
};

} // namespace wui
