/*
 * Shows one cell of a picture split into an even grid of columns by rows, and the component is
 * sized to a single cell.
 */
#include "ui/ImageFlag.h"

#include "clan/Canvas.h"

ImageFlag::ImageFlag(clan::GUIComponent* parent) : clan::GUIComponent(parent, "ImageFlag") {
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { on_render(canvas, clip); });
}


void ImageFlag::set_image(const clan::Image& picture, int columns, int rows) {
    // Negative counts would give negative cells: refuse them like zero.
    if (picture.is_null() || columns <= 0 || rows <= 0) return;
    picture_ = picture;
    columns_ = columns;
    rows_ = rows;
    const clan::Rect g = get_geometry();
    // For example, a 120x40 picture with 3 columns and 2 rows makes the component 40x20.
    set_geometry(clan::Rect(g.get_top_left(), clan::Size(picture.get_width() / columns, picture.get_height() / rows)));
    request_repaint();
}

void ImageFlag::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (picture_.is_null() || index_ < 0 || index_ >= columns_ * rows_) return;
    const int cw = picture_.get_width() / columns_, ch = picture_.get_height() / rows_;
    // The index runs row by row: with 3 columns, index 4 gives column 1, row 1.
    const int x = cw * (index_ % columns_), y = ch * (index_ / columns_);
    picture_.draw(canvas, clan::Rect(x, y, x + cw, y + ch), clan::Rect(0, 0, cw, ch));
}
