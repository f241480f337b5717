#pragma once
#include "clan/GUIComponent.h"
#include "clan/Point.h"
#include "ui/ActionInterval.h"
#include <memory>

template <typename T>
class Action_Scale;

// Scales an image, sprite or image view (anything with set_scale(x, y))
// from one scale to another, repainting the component it runs on.
template <typename T>
class Action_Scale<T*> : public ActionInterval {
public:
    void init(uint32_t ms, T* object, const clan::Pointf& from, const clan::Pointf& to) {
        init_with_duration(ms);
        object_ = object;
        from_ = from;
        to_ = to;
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
        r->init(duration_, object_, to_, from_);
        return r;
    }

    // The scaled object belongs to the component it runs on.
    void forget_target(const clan::GUIComponent* component) override {
        if (target_ && target_ == component) object_ = nullptr;
        ActionInterval::forget_target(component);
    }

private:
    T* object_ = nullptr;
    clan::Pointf from_;
    clan::Pointf to_;
};
