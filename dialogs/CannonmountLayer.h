#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"

#include <cstdint>
#include <string>

// The mount under one seat's cannon. Its picture depends on the cannon level
// and holds two rows: one for the near seats (0, 1, 4), one for the far seats
// (2, 3, 5). It takes no pointer input.
class CannonmountLayer : public clan::GUIComponent {
public:
    static constexpr int32_t kNoLevel = -1;
    static constexpr int32_t kMaxLevel = 9;
    static constexpr uint16_t kNoRow = 0xFFFF;

    explicit CannonmountLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find CannonmountLayer named item: %1".
    static CannonmountLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    virtual void Init();
    // The picture for a cannon level 0 to 9; ignored when unchanged, out of
    // range or while locked.
    void SetCannonLevel(int32_t level);
    // The picture row for a view seat; other values change nothing.
    void SetSeat(uint16_t seat);
    // A locked mount keeps its picture whatever level it is given.
    void SetLocked(bool locked) { locked_ = locked; }

    int32_t GetLevel() const { return level_; }
    uint16_t GetPictureRow() const { return picture_row_; }
    bool IsLocked() const { return locked_; }

private:
    void Render(clan::Canvas& canvas);

    clan::Image mount_image_;
    int32_t columns_ = 1;
    int32_t rows_ = 2;
    int32_t level_ = kNoLevel;
    uint16_t picture_row_ = kNoRow;
    bool locked_ = false;
};
