#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"

// One cell of a grid picture (the first cell: nothing changes the index).
class ImageFlag : public clan::GUIComponent {
public:
    explicit ImageFlag(clan::GUIComponent* parent);

    // Nothing for an empty picture or a zero column or row count; else the
    // component takes the size of one cell.
    void set_image(const clan::Image& picture, int columns, int rows);
    int get_index() const { return index_; }

protected:
    void on_render(clan::Canvas& canvas, const clan::Rect& clip);

private:
    clan::Image picture_;
    int columns_ = 1;
    int rows_ = 1;
    int index_ = 0;
};
