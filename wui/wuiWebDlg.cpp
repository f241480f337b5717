#include "wui/wuiWebDlg.h"

#include <algorithm>

#include "wui/Image.h"
#include "wui/Scale9Image.h"
#include "wui/WebBrowser.h"

using wui::Scale9Image;

wuiWebDlg::wuiWebDlg(const wui::WindowDescription& description, wui::Widget* owner) : Window(description, owner)
{
    SetTypeName("wuiWebDlg");
    FuncClose().disconnect_all_slots();
    FuncClose().connect([this] { return OnClose(); });
    FuncResized().connect([this] { OnResized(); });
}

wuiWebDlg::~wuiWebDlg() = default;

void wuiWebDlg::Init()
{
    if (browser_)
        return;
    browser_ = new wui::WebBrowser(this);
    browser_->SetName("webBrowser");
    browser_->FuncWindowCustom().connect(
        [this](const wui::Size& size, uint32_t add, uint32_t remove, bool h, bool v) {
            OnWindowCustom(size, add, remove, h, v);
        });
    SetDraggable(true);
    OnResized();
}

bool wuiWebDlg::OnClose()
{
    SetVisible(false);
    return true;
}

int wuiWebDlg::PieceWidth(int piece) const
{
    wui::Image* img = background_ ? background_->GetPiece(static_cast<Scale9Image::Piece>(piece)) : nullptr;
    return img && img->IsValid() ? img->GetWidth() : 0;
}

int wuiWebDlg::PieceHeight(int piece) const
{
    wui::Image* img = background_ ? background_->GetPiece(static_cast<Scale9Image::Piece>(piece)) : nullptr;
    return img && img->IsValid() ? img->GetHeight() : 0;
}

void wuiWebDlg::SetBackground(Scale9Image* background)
{
    if (!background)
        return;
    SetBackgroundImage(background);
    background_ = background;
    SetCaptionHeight(PieceHeight(Scale9Image::Top));
    OnResized();
}

void wuiWebDlg::OnWindowCustom(const wui::Size& size, uint32_t addStyle, uint32_t removeStyle, bool, bool)
{
    uint32_t style = addStyle & ~removeStyle;
    wui::Rect r = GetWindowGeometry();
    if (size.width < 1 || size.height < 1) {
        OnResized();
        return;
    }
    int frameW = 0;
    int frameH = 0;
    if (!(style & kCaptionStyle)) {
        frameW = PieceWidth(Scale9Image::Left) + PieceWidth(Scale9Image::Right);
        frameH = GetCaptionHeight() + PieceHeight(Scale9Image::Bottom);
    }
    // A page cannot make its window larger than the screen nor smaller than
    // its own frame; sizes are summed in 64 bits so huge values cannot wrap.
    wui::Size screen = GetScreenSize();
    auto clamp = [](long long want, int least, int most) {
        return static_cast<int>(std::max<long long>(least, std::min<long long>(want, std::max(least, most))));
    };
    r.width = clamp(static_cast<long long>(size.width) + frameW, frameW, screen.width);
    r.height = clamp(static_cast<long long>(size.height) + frameH, frameH, screen.height);
    SetWindowGeometry(r);
    OnResized();
}

wui::Rect wuiWebDlg::GetClientRect() const
{
    int left = PieceWidth(Scale9Image::Left);
    int top = PieceHeight(Scale9Image::Top);
    return wui::Rect(left, top, std::max(0, GetWidth() - left - PieceWidth(Scale9Image::Right)),
                     std::max(0, GetHeight() - top - PieceHeight(Scale9Image::Bottom)));
}

void wuiWebDlg::OnResized()
{
    if (!browser_)
        return;
    int left = PieceWidth(Scale9Image::Left);
    int top = GetCaptionHeight();
    wui::Rect r(left, top, std::max(0, GetWidth() - left - PieceWidth(Scale9Image::Right)),
                std::max(0, GetHeight() - top - PieceHeight(Scale9Image::Bottom)));
    browser_->SetGeometry(r);
    RequestRepaint();
}
