#pragma once
#include "clan/GUIComponent.h"
#include "clan/Point.h"
#include "ui/ActionInterval.h"
#include <memory>
#include <type_traits>

template <typename T>
class Action_Scale;

// Scales an image, sprite or image view (anything with set_scale(x, y))
// from one scale to another, repainting the component it runs on.
template <typename T>
class Action_Scale<T*> : public ActionInterval {
public:
    // `owner` holds the object (an image or sprite member of a component); the
    // component the action runs on when none is given. An image view is its
    // own owner as well.
    void init(uint32_t ms, T* object, const clan::Pointf& from, const clan::Pointf& to,
              const clan::GUIComponent* owner = nullptr) {
        init_with_duration(ms);
        object_ = object;
        from_ = from;
        to_ = to;
        owner_ = owner;
    }

    void start_with_target(clan::GUIComponent* target) override {
        ActionInterval::start_with_target(target);
        if (object_) object_->set_scale(from_.x, from_.y);
    }

    void update(float t) override {
        if (object_) object_->set_scale(from_.x + t * (to_.x - from_.x), from_.y + t * (to_.y - from_.y));
        if (target_) target_->request_repaint();
    }

    std::shared_ptr<ActionInterval> reverse() const override {
        auto r = std::make_shared<Action_Scale<T*>>();
        r->init(duration_, object_, to_, from_, owner_);
        return r;
    }

    // Whatever holds the object going away takes the object along: never
    // write through it again.
    void forget_target(const clan::GUIComponent* component) override {
        if (component && (component == owner_ || (target_ && component == target_) || is_object(component)))
            object_ = nullptr;
        ActionInterval::forget_target(component);
    }

private:
    bool is_object(const clan::GUIComponent* component) const {
        if constexpr (std::is_base_of<clan::GUIComponent, T>::value)
            return object_ && static_cast<const clan::GUIComponent*>(object_) == component;
        else
            return false;
    }

    T* object_ = nullptr;
    const clan::GUIComponent* owner_ = nullptr;
    clan::Pointf from_;
    clan::Pointf to_;
};
