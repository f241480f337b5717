/*
 * Builds the pop-up web dialog and keeps its browser laid out inside a nine-slice frame. Init
 * loads the close button, the layout whose root must be a browser, and the background, and it
 * wires the browser's size requests to OnWindowCustom. Frame piece sizes come from background_,
 * and OnResized, OnWindowCustom and GetClientRect all read them. OnResized places the browser
 * after every geometry change. Closing hides the window and unloads the page.
 */
#include "wui/wuiWebDlg.h"

#include <algorithm>

#include "base/AppSettings.h"
#include "base/DebugLog.h"
#include "wui/HostWindow.h"
#include "wui/Image.h"
#include "wui/ImageCache.h"
#include "wui/LoadContext.h"
#include "wui/Manager.h"
#include "wui/ResourceManager.h"
#include "wui/Scale9Image.h"
#include "wui/UiLoader.h"
#include "wui/WebBrowser.h"

using wui::Scale9Image;

namespace {
const char kCloseButtonFile[] = "images/popdlg/btn_close.png";
const char kLayoutFile[] = "wui/webBrowser.xml";
const char kBackgroundFile[] = "images/wui_back.png";
// The background's frame: left, top (the caption), right, bottom.
const wui::Rect kBackgroundInsets(12, 40, 12, 12);
// The close button: a strip of four frames, 10 pixels from the right, 5 from the top.
const int kCloseFrames = 3;
const int kCloseRight = 10;
const int kCloseTop = 5;
} // namespace

wuiWebDlg::wuiWebDlg(const wui::WindowDescription& description, wui::Widget* owner) : Window(description, owner)
{
    SetTypeName("wuiWebDlg");
    // Earlier close slots are dropped, so OnClose is the only handler and its true return decides
    // the close.
    FuncClose().disconnect_all_slots();
    FuncClose().connect([this] { return OnClose(); });
    FuncResized().connect([this] { OnResized(); });
}

wuiWebDlg::~wuiWebDlg() = default;

void wuiWebDlg::Init()
{
    // Repeat calls return here and build nothing twice.
    if (initialised_)
        return;
    initialised_ = true;
    const std::string resources = GetGlobalSettings().GetResourcesDir();

    // The close button image is set only when the file loads and is valid.
    wui::Image* close = ImageCache::Instance().Get(resources + kCloseButtonFile, ImageCache::kDetect, false);
    if (close && close->IsValid()) {
        SetCloseButtonImage(close);
        SetCloseButtonState(kCloseFrames);
        SetCloseButtonAnchor(AnchorTopRight, kCloseRight, kCloseTop);
    }

    wui::LoadContext context;
    context.parentWidget = this;
    wui::Widget* root = wui::UiLoader::Instance().Load(resources + kLayoutFile, &context);
    // The cast gives null when the layout fails to load or its root is not a WebBrowser. OnResized
    // and OnClose check for that.
    browser_ = dynamic_cast<wui::WebBrowser*>(root);
    if (browser_) {
        browser_->FuncWindowCustom().connect(
            [this](const wui::Size& size, uint32_t add, uint32_t remove, bool h, bool v) {
                OnWindowCustom(size, add, remove, h, v);
            });
    } else {
        DebugLog(std::string("web: ") + kLayoutFile + " gives no browser; the web dialog stays empty");
    }

    // SetBackground ignores null, so a missing background leaves every piece size at 0 and the
    // browser fills the window.
    SetBackground(wui::Manager::Instance().GetResourceManager().GetScale9Image(resources + kBackgroundFile,
                                                                               kBackgroundInsets));
    SetDraggable(true);
    // Lays the browser out even when SetBackground returned early.
    OnResized();
}

bool wuiWebDlg::OnClose()
{
    SetVisible(false);
    closed_ = true;
    // Unloading the page makes sure no script of the hidden dialog keeps running.
    if (browser_)
        browser_->Unload();
    return true;
}

int wuiWebDlg::PieceWidth(int piece) const
{
    // No background, or an invalid piece, counts as width 0.
    wui::Image* img = background_ ? background_->GetPiece(static_cast<Scale9Image::Piece>(piece)) : nullptr;
    return img && img->IsValid() ? img->GetWidth() : 0;
}

int wuiWebDlg::PieceHeight(int piece) const
{
    wui::Image* img = background_ ? background_->GetPiece(static_cast<Scale9Image::Piece>(piece)) : nullptr;
    return img && img->IsValid() ? img->GetHeight() : 0;
}

bool wuiWebDlg::HasNativeCaption() const
{
    wui::HostWindow* host = GetHostWindow();
    return host && (host->GetStyle() & kCaptionStyle) != 0;
}

void wuiWebDlg::SetBackground(Scale9Image* background)
{
    if (!background)
        return;
    SetBackgroundImage(background);
    background_ = background;
    // The caption is as tall as the top piece of the nine-slice image.
    SetCaptionHeight(PieceHeight(Scale9Image::Top));
    OnResized();
}

void wuiWebDlg::OnWindowCustom(const wui::Size& size, uint32_t addStyle, uint32_t removeStyle, bool, bool)
{
    // The style comes only from the page's bits. A bit that is both added and removed counts as
    // removed.
    uint32_t style = addStyle & ~removeStyle;
    wui::Rect r = GetWindowGeometry();
    // A zero or negative size changes nothing but the layout.
    if (size.width < 1 || size.height < 1) {
        OnResized();
        return;
    }
    int frameW = 0;
    int frameH = 0;
    // The drawn frame is added only when the page's style has no native caption. With 12-pixel
    // sides, a 40-pixel caption and a 12-pixel bottom, a request of 800x600 becomes 824x652.
    if (!(style & kCaptionStyle)) {
        frameW = PieceWidth(Scale9Image::Left) + PieceWidth(Scale9Image::Right);
        frameH = GetCaptionHeight() + PieceHeight(Scale9Image::Bottom);
    }
    // A page cannot make its window larger than the work area nor smaller
    // than its own frame; sizes are summed in 64 bits so huge values cannot wrap.
    const wui::Rect work = GetWorkArea();
    // When the work area is smaller than the frame, least wins: with least 24 and most 10 the
    // result is 24.
    auto clamp = [](long long want, int least, int most) {
        return static_cast<int>(std::max<long long>(least, std::min<long long>(want, std::max(least, most))));
    };
    r.SetSizeAroundCentre(wui::Size(clamp(static_cast<long long>(size.width) + frameW, frameW, work.width),
                                    clamp(static_cast<long long>(size.height) + frameH, frameH, work.height)));
    // It keeps its centre, where the player saw it open, unless its new
    // edges would leave the work area.
    SetWindowGeometry(Inside(r, work));
    OnResized();
}

wui::Rect wuiWebDlg::GetWorkArea() const
{
    wui::HostWindow* host = GetHostWindow();
    return host ? host->GetWorkArea() : wui::Rect(wui::Point(0, 0), GetScreenSize());
}

wui::Rect wuiWebDlg::Inside(wui::Rect r, const wui::Rect& area)
{
    // Size is clamped first, so the position clamps below always have room.
    r.width = std::max(0, std::min(r.width, area.width));
    r.height = std::max(0, std::min(r.height, area.height));
    // Example: area x 0 width 1920, r.x 1800 width 300 gives x = min(1800, 1620) = 1620.
    r.x = std::max(area.x, std::min(r.x, area.GetRight() - r.width));
    r.y = std::max(area.y, std::min(r.y, area.GetBottom() - r.height));
    return r;
}

void wuiWebDlg::KeepInWorkArea()
{
    const wui::Rect r = GetWindowGeometry();
    const wui::Rect inside = Inside(r, GetWorkArea());
    if (inside != r)
        SetWindowGeometry(inside);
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
    wui::Rect r;
    // The native frame draws the caption, so the browser takes the whole window.
    if (HasNativeCaption()) {
        r = wui::Rect(0, 0, GetWidth(), GetHeight());
    } else {
        int left = PieceWidth(Scale9Image::Left);
        int top = GetCaptionHeight();
        r = wui::Rect(left, top, std::max(0, GetWidth() - left - PieceWidth(Scale9Image::Right)),
                      std::max(0, GetHeight() - top - PieceHeight(Scale9Image::Bottom)));
    }
    browser_->SetGeometry(r);
    RequestRepaint();
}
