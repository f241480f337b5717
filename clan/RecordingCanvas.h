#pragma once
#include "clan/Canvas.h"
#include <string>
#include <vector>

namespace clan {

// One logged draw call, in target coordinates.
struct DrawRecord {
    enum Kind { clear, fill, quad, text_run };
    Kind kind = quad;
    std::string texture;   // texture name (quads)
    std::string text;      // text drawn (text_run)
    std::string font;      // typeface (text_run)
    Rectf src;             // texels (quads)
    Rectf dest;            // bounding box of the drawn corners
    Pointf corners[4];     // top-left, top-right, bottom-right, bottom-left
    float angle = 0;       // degrees: the caller's angle plus the canvas rotation
    Pointf scale{1, 1};
    Colorf color;          // modulation colour, alpha included
    float alpha = 1;       // color.a, for convenience
    BlendMode blend = BlendMode::normal;
    bool clipped = false;
    Rect clip;             // the clip in force (when clipped)
    bool linear_filter = false;
};

// Logs every draw call instead of drawing; the back end of headless tests.
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(const Size& size = Size(1280, 734));

    Size get_size() const override { return size_; }
    void set_size(const Size& size) { size_ = size; }

    const std::vector<DrawRecord>& records() const { return records_; }
    void clear_records() { records_.clear(); }
    std::vector<DrawRecord> records_of_texture(const std::string& name) const;
    std::vector<DrawRecord> records_of_kind(DrawRecord::Kind kind) const;

protected:
    void do_clear(const Colorf& color) override;
    void do_fill(const Pointf corners[4], const Colorf& color) override;
    void do_quad(const QuadDraw& quad) override;
    void do_text(const Font& font, const Pointf& baseline, const std::string& text, const Colorf& color) override;

private:
    DrawRecord make(DrawRecord::Kind kind, const Pointf corners[4], const Colorf& color) const;

    Size size_;
    std::vector<DrawRecord> records_;
};

} // namespace clan
