#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Point.h"

// The table screen's panel for the picture of the locked fish: one picture,
// centred and shifted by an offset.
class ShowLockFishLayer : public clan::GUIComponent {
public:
    explicit ShowLockFishLayer(clan::GUIComponent* parent);

    // How the owner puts the locked fish's picture in.
    void SetPicture(const clan::Image& picture);
    void SetOffset(const clan::Pointf& offset);
    const clan::Image& GetPicture() const { return picture_; }
    const clan::Pointf& GetOffset() const { return offset_; }

    // Top-left corner of the picture in the panel.
    clan::Point PicturePosition() const;

private:
    void Render(clan::Canvas& canvas, const clan::Rect& clip);

    clan::Image picture_;
    clan::Pointf offset_{0, 0};
};
