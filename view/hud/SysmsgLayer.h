#pragma once
#include "clan/Font.h"
#include "clan/GUIComponent.h"
#include "clan/Rect.h"

#include <cstdint>
#include <list>
#include <string>

// The strip in which the table's system messages rise and fade: a new text
// sits at the bottom edge for a second, then moves up while it fades toward
// the top edge, pushing older texts up so that none overlap.
class SysmsgLayer : public clan::GUIComponent {
public:
    struct Message {
        std::string text;
        float y = 0;
        float alpha = 255;
        int32_t holdMs = 0;
        int32_t speed = 0;
        int32_t height = 0;
    };

    static constexpr int32_t kScrollSpeed = 30;  // pixels per second
    static constexpr int32_t kHoldMs = 1000;
    static constexpr int32_t kLinePadding = 10;

    explicit SysmsgLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find SysmsgLayer named item: %1".
    static SysmsgLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    // Takes the component's size as the area and makes the font.
    void Init();
    void AddMessage(const std::string& text);
    // Pixels per second the texts rise.
    void SetScrollSpeed(int32_t speed) { scrollSpeed_ = speed; }
    void Update(int ms);

    const std::list<Message>& GetMessages() const { return messages_; }
    const clan::Font& GetFont() const { return font_; }

    virtual void on_render(clan::Canvas& canvas, const clan::Rect& clip);

private:
    void Arrange();
    float AlphaAt(float bottom) const;

    std::list<Message> messages_;  // oldest first
    int32_t scrollSpeed_ = kScrollSpeed;
    clan::Rect area_{0, 0, 1280, 100};
    clan::Font font_;
};
