/*
 * Implements the tooltip window: a hidden, topmost tool window sized to its measured text plus
 * padding. It is drawn as a background (the image's center piece or a color), an optional rounded
 * frame and centered, word-wrapped text. A one-shot timer started by ShowAt drives its visibility
 * after the delay. While shaping is on, each resize recomputes the host window's shape, from
 * either rounded corners or the background image.
 */
#include "wui/Tooltip.h"

#include "wui/DrawTextFormat.h"
#include "wui/HostWindow.h"
#include "wui/Image.h"
#include "wui/Manager.h"
#include "wui/Region.h"
#include "wui/ResourceManager.h"
#include "wui/Scale9Image.h"
#include "wui/WindowManager.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {

WindowDescription TooltipDescription()
{
    WindowDescription d;
    d.SetVisible(false);
    d.SetTopMost(true);
    d.SetToolWindow(true);
    d.ShowCaption(false);
    return d;
}

const char* const TooltipFace = "宋体";
const int TooltipFontHeight = 14;

} // namespace

// Builds R, the rounded rectangle of a 2cw by 2ch box. It then cuts each corner quadrant of that
// box minus R out of the full W by H rectangle, moved to the matching corner of the window.
Region RoundCornerRegion(int W, int H, int cw, int ch)
{
    Region R = Region::FromRoundRect(0, 0, 2 * cw, 2 * ch, cw, ch);
    // When the window is smaller than that box in both directions, the small rounded box itself is
    // returned.
    if (H < 2 * ch && W < 2 * cw)
        return R;
    Region out = Region::FromRect(Rect(0, 0, W, H));
    // Each row holds a quadrant's origin in the box and the shift that places it; with W = 100 and
    // cw = 5 the right-hand quadrants move right by 91.
    const int corners[4][4] = {
        {0, 0, 0, 0},
        {cw, 0, W - 2 * cw + 1, 0},
        {0, ch, 0, H - 2 * ch + 1},
        {cw, ch, W - 2 * cw + 1, H - 2 * ch + 1},
    };
    for (const auto& c : corners) {
        Region cut = Region::FromRect(Rect(c[0], c[1], cw, ch));
        cut.Subtract(R);
        cut.Offset(c[2], c[3]);
        out.Subtract(cut);
    }
    return out;
}

Tooltip::Tooltip() : Widget(TooltipDescription(), nullptr)
{
    SetVisible(false, false);
    SetTypeName("ToolTip");
    FuncRender().connect([this](XGraphics& g, const Rect& r) { OnRender(g, r); });
    FuncResized().connect([this] { OnResized(); });
    FuncProcessMessage().connect([this](Message& m) { ProcessMessage(m); });
    timer_.FuncExpired().connect([this] { SetVisible(false, true); });
    timer_.FuncExpired().connect([this] { SetVisible(true, false); });
    SetFont(TooltipFace, TooltipFontHeight, false, false, false);
}

Tooltip::~Tooltip() = default;

void Tooltip::ProcessMessage(Message& message) { Widget::ProcessMessage(message); }

Font* Tooltip::FontInUse()
{
    // Index -1 uses the tooltip's own font from SetFont; any other index is looked up in the
    // resource manager.
    return fontIndex_ == -1 ? font_.get() : Manager::Instance().GetResourceManager().GetFont(fontIndex_);
}

void Tooltip::SetTooltipText(const std::string& text)
{
    std::string t = text;
    // Each "<br>" becomes a newline, and the search resumes where the replacement was made.
    for (size_t pos = 0; (pos = t.find("<br>", pos)) != std::string::npos;)
        t.replace(pos, 4, "\n");
    Widget::SetTooltipText(t);
    XGraphics& g = GetGraphics();
    Size measured = g.MeasureText(t, FontInUse());
    Rect r = StoredGeometry();
    // The size becomes the measured text plus padding on each side; the position is kept.
    SetGeometry(Rect(r.x, r.y, measured.width + 2 * padding_.width, measured.height + 2 * padding_.height));
}

void Tooltip::SetFont(const std::string& face, int height, bool bold, bool underline, bool italic)
{
    FontDescription d;
    d.faceName = face;
    d.height = height;
    d.weight = bold ? 700 : 0;
    d.underline = underline;
    d.italic = italic;
    font_ = std::make_unique<Font>(d);
}

void Tooltip::SetPadding(int width, int height)
{
    if (width == padding_.width && height == padding_.height)
        return;
    padding_ = Size(width, height);
    Rect r = StoredGeometry();
    SetGeometry(Rect(r.x, r.y, r.width + 2 * width, r.height + 2 * height));
    RequestRepaint();
}

void Tooltip::MoveTo(const Point& p)
{
    // Either step may run a resized slot that deletes the tooltip.
    WidgetRef alive(this);
    SetGeometry(Rect(p, GetSize()));
    if (alive)
        SetWindowGeometry(Rect(p, GetSize()), false);
}

void Tooltip::ShowAt(const Point& p, int delayMs)
{
    WidgetRef alive(this);
    MoveTo(p);
    // The timer is started only if moving did not delete the tooltip.
    if (alive)
        timer_.Start(delayMs, false);
}

void Tooltip::SetCornerSize(int width, int height)
{
    cornerSize_ = Size(width, height);
    // Only a positive width and height switch shaping on; other values leave the current shape
    // settings as they are.
    if (width > 0 && height > 0) {
        shaped_ = true;
        shapeMode_ = ShapeRound;
    }
}

void Tooltip::SetShapeMode(int mode)
{
    if (mode != 0)
        shapeMode_ = mode;
}

void Tooltip::SetBackgroundImage(Scale9Image* image)
{
    backgroundImage_ = image;
    shaped_ = true;
    // A null image still selects image shaping; OnResized then leaves the shape alone.
    shapeMode_ = ShapeImage;
}

void Tooltip::OnRender(XGraphics& g, const Rect& rect)
{
    if (!IsVisible() || GetTooltipText().empty())
        return;
    Image* center = backgroundImage_ ? backgroundImage_->GetPiece(Scale9Image::Center) : nullptr;
    // A missing or invalid center piece falls back to the background color.
    if (center && center->IsValid())
        g.DrawImage(center, rect, &rect, true);
    else
        g.FillRect(rect, backgroundColor_);
    if (backgroundColor_ != borderColor_)
        g.DrawRoundFrame(rect, cornerSize_.width, cornerSize_.height, borderWidth_, borderColor_);
    Rect text = rect;
    // Only the vertical padding is removed; the text is centered horizontally across the full
    // width.
    text.Shrink(0, padding_.height, 0, padding_.height);
    std::string t = GetTooltipText();
    g.DrawText(t, text, FontInUse(), textColor_, DT_EDITCONTROL | DT_WORDBREAK | DT_CENTER);
}

void Tooltip::OnResized()
{
    if (!shaped_)
        return;
    HostWindow* host = GetHostWindow();
    if (!host)
        return;
    Rect client = host->GetClientRect();
    const int W = client.width, H = client.height;
    if (shapeMode_ == ShapeRound) {
        // Shaping is skipped only when neither corner dimension is positive.
        if (cornerSize_.width <= 0 && cornerSize_.height <= 0)
            return;
        Region r = RoundCornerRegion(W, H, cornerSize_.width, cornerSize_.height);
        host->SetShape(&r);
    } else if (shapeMode_ == ShapeImage) {
        if (!backgroundImage_)
            return;
        Region r = Region::FromRect(Rect(0, 0, W, H));
        backgroundImage_->SubtractCornerKeys(r, W, H, true);
        host->SetShape(&r);
    }
}

} // namespace wui
