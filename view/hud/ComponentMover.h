#pragma once
#include "clan/Point.h"

#include "base/SignalTypes.h"

namespace clan {
class GUIComponent;
}

// Moves one component in a straight line at a constant speed, shown while it
// travels and hidden on arrival, which it reports through `arrived`.
class ComponentMover {
public:
    explicit ComponentMover(clan::GUIComponent* target);

    // speed in pixels per second.
    void Start(const clan::Pointf& from, const clan::Pointf& to, float speed);
    void Update(int ms);

    bool IsMoving() const { return moving_; }
    const clan::Pointf& GetPosition() const { return position_; }
    const clan::Pointf& GetVelocity() const { return velocity_; }

    boost::signals2::signal<void()> arrived;

private:
    void Place();

    clan::GUIComponent* target_;
    clan::Pointf start_{0, 0};
    clan::Pointf position_{0, 0};
    clan::Pointf end_{0, 0};
    clan::Pointf velocity_{0, 0};
    bool moving_ = false;
};
