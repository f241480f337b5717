#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include <cstdint>
#include <string>
#include <vector>

// An integer drawn from a twelve-cell digit strip (0-9, plus, minus), placed
// in the component by an alignment code, or sizing the component to its digits.
class NumberComponent : public clan::GUIComponent {
public:
    explicit NumberComponent(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find NumberComponent named item: %1".
    static NumberComponent* get_named_item(clan::GUIComponent* reference, const std::string& id);

    void set_image(const clan::Image& strip);
    clan::Image get_image() const { return strip_; }
    void set_number(int32_t value, bool show_sign);
    void add_number(int32_t delta);
    int32_t get_number() const { return value_; }
    // Clear: a zero value has no digits for the auto size (the drawing still shows one).
    void set_show_zero(bool show);
    void set_align(int code);
    int get_align() const { return align_; }
    void set_auto_size(bool enable);
    void set_min_digits(int n);

    virtual void on_render(clan::Canvas& canvas, const clan::Rect& clip);
    virtual void apply_auto_size();

private:
    void rebuild_digits();

    clan::Image strip_;
    int32_t value_ = 0;
    std::vector<int32_t> digits_; // least significant first
    bool show_sign_ = true;
    bool show_zero_ = true;
    int align_ = 0;
    bool auto_size_ = false;
    int min_digits_ = 0;
};
