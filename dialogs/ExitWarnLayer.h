#pragma once
#include "clan/Callback.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Timer.h"

#include <cstdint>
#include <string>

// The table's idle warning: seconds counting down once a second; at zero it
// reports a timeout and hides. Hiding it from outside cancels the count.
class ExitWarnLayer : public clan::GUIComponent {
public:
    explicit ExitWarnLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find ExitWarnLayer named item: %1".
    static ExitWarnLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    virtual void Init();
    // Nothing for 0 or less; else (re)starts the count and shows the layer.
    void Start(int32_t seconds);
    void OnTimer();

    int32_t GetSeconds() const { return seconds_; }
    bool IsCounting() const { return timer_.is_running(); }

    clan::Callback<void()>& FuncTimeout() { return func_timeout_; }

private:
    void Render(clan::Canvas& canvas);

    clan::Image back_;
    clan::Image digits_;
    int32_t seconds_ = 0;
    clan::Timer timer_;
    clan::Callback<void()> func_timeout_;
};
