/*
 * A drop-down selector. The face draws one row of its background strip according to hover and
 * press. A press opens a separate borderless window holding a scroll view with one Label per item.
 * The rows report pointer input back to the combo, which tracks the hot row, an optional per-row
 * close button and the chosen text, written into the first child Edit. Closing and item removal
 * are only requested during drop-down input or focus loss; the combo's next OnRender carries them
 * out. Callbacks hold a WidgetRef, so they do nothing once the combo is gone.
 */
#include "wui/Combo.h"

#include <algorithm>

#include "wui/Edit.h"
#include "wui/HostWindow.h"
#include "wui/Image.h"
#include "wui/InputDevice.h"
#include "wui/Layout.h"
#include "wui/Message.h"
#include "wui/ScrollView.h"
#include "wui/ValueParser.h"
#include "wui/Window.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {
const char* const CloseImageFile = "combobox\\close.png";
// The close picture has three equal cells side by side; the drawn cell is closeState_ times the
// cell width.
constexpr int CloseImageCells = 3;
} // namespace

Combo::Combo(Widget* parent) : Widget(parent)
{
    SetTypeName("Combo");
    closeImage_ = ValueParser::Instance().ToImage(CloseImageFile);
    FuncProcessMessage().connect([this](Message& m) { OnMessage(m); });
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { OnRender(g, clip); });
}

Combo::~Combo() { DestroyDropDown(); }

Size Combo::GetPreferredSize()
{
    if (!backgroundImage_ || !backgroundImage_->IsValid())
        return GetSize();
    // The strip's rows are stacked vertically, lastStateRow_ + 1 of them. SetBackgroundImage
    // resets that to 0, so a new picture counts as a single row.
    return Size(backgroundImage_->GetWidth(), backgroundImage_->GetHeight() / (lastStateRow_ + 1));
}

void Combo::SetItemBkColor(Color color)
{
    if (color == itemBkColor_)
        return;
    itemBkColor_ = color;
    RequestRepaint();
}

void Combo::SetItemTextColor(Color color)
{
    if (color == itemTextColor_)
        return;
    itemTextColor_ = color;
    RequestRepaint();
}

void Combo::SetSelectedItemBkColor(Color color) { selectedItemBkColor_ = color; }

void Combo::SetBackgroundImage(Image* image)
{
    backgroundImage_ = image;
    lastStateRow_ = 0;
}

void Combo::SetDropBoxSize(const Size& size)
{
    if (size != dropBoxSize_)
        dropBoxSize_ = size;
}

void Combo::SetText(const std::string& text)
{
    // The display edit is looked up once among the children by type name and then kept; with no
    // Edit child, the text goes nowhere.
    if (!display_) {
        for (Widget* c : GetChildren())
            if (c->GetTypeName() == "Edit") {
                display_ = WidgetRef(c);
                break;
            }
    }
    if (auto* edit = dynamic_cast<Edit*>(display_.Get()))
        edit->SetText(text);
}

void Combo::AddItemText(const std::string& text) { items_.push_back(text); }

void Combo::ClearItems() { items_.clear(); }

void Combo::RemoveItemText(const std::string& text)
{
    auto it = std::find(items_.begin(), items_.end(), text);
    if (it != items_.end())
        items_.erase(it);
}

Window* Combo::GetDropDown() const { return static_cast<Window*>(popup_.Get()); }

ScrollView* Combo::GetItemList() const
{
    Window* w = GetDropDown();
    return w ? dynamic_cast<ScrollView*>(w->GetLastChild()) : nullptr;
}

Label* Combo::GetHotItem() const { return static_cast<Label*>(hotItem_.Get()); }

void Combo::OnMessage(Message& message)
{
    if (!IsEnabled())
        return;
    // SetFocus may run handlers that delete the combo; alive shows afterwards whether it still
    // exists.
    WidgetRef alive(this);
    if (message.IsKind(InputMessageKind)) {
        InputEvent e = InputMessage(message).GetEvent();
        // An event with no device counts as mouse input.
        bool mouse = !e.device || e.device->GetType() == InputDevice::MouseType;
        if (mouse && (e.type == Pressed || e.type == DoubleClick) && (e.id == MouseLeft || e.id == MouseRight)) {
            SetFocus(true);
            if (!alive)
                return;
            pressed_ = true;
            OpenDropDown();
        } else if (mouse && e.type == Released && e.id == MouseLeft && pressed_) {
            pressed_ = false;
            RequestRepaint();
            message.SetConsumed();
        }
    } else if (message.IsKind(PointerMessageKind)) {
        // Pointer type 0 starts hover; any other type ends hover and cancels a press.
        if (PointerMessage(message).GetPointerType() == 0) {
            if (useHandCursor_)
                SetCursor(CursorHand);
            hover_ = true;
        } else {
            hover_ = false;
            pressed_ = false;
        }
        RequestRepaint();
        message.SetConsumed();
    }
}

void Combo::OpenDropDown()
{
    if (popup_)
        return;
    // Order matters: the window comes first, then the list as its last child (which is how
    // GetItemList finds it), then the rows, then the placement.
    CreateDropDownWindow();
    CreateItemList();
    FillItems();
    PlaceDropDown();
}

void Combo::CreateDropDownWindow()
{
    WindowDescription d;
    d.SetDecorations(false);
    d.SetToolWindow(true);
    // Shown once it stands in its place below the face.
    d.SetVisible(false);
    auto* w = new Window(d, nullptr);
    w->SetRegionEnabled(false);
    w->SetBackgroundColor(itemBkColor_);
    WidgetRef self(this);
    // Captures a WidgetRef rather than this, so a focus loss after the combo is gone just returns
    // false.
    w->FuncFocusLost().connect([self] {
        auto* combo = static_cast<Combo*>(self.Get());
        return combo ? combo->OnDropDownFocusLost() : false;
    });
    popup_ = WidgetRef(w);
}

void Combo::CreateItemList()
{
    auto* list = new ScrollView(GetDropDown());
    list->SetDirection(ScrollVertical);
    list->SetScrollBarWidth(DropDownBarWidth);
    if (scrollBarImage_)
        list->SetVerticalScrollBarImage(scrollBarImage_);
    list->SetBackgroundColor(itemBkColor_);
}

void Combo::FillItems()
{
    ScrollView* list = GetItemList();
    // Rows take the drop box width, or the face width when that width is 0.
    int width = dropBoxSize_.width != 0 ? dropBoxSize_.width : GetWidth();
    WidgetRef self(this);
    for (const std::string& text : items_) {
        auto* row = new Label(list);
        row->SetText(text);
        row->SetTextColor(itemTextColor_);
        if (auto* p = dynamic_cast<LinearLayoutParameter*>(row->GetLayoutParameter()))
            p->gravity = 1;
        row->SetGeometry(Rect(0, 0, width, RowHeight));
        row->SetAlignment(Label::AlignLeftMiddle);
        row->FuncInput().connect([self, row](const InputEvent& e) {
            auto* combo = static_cast<Combo*>(self.Get());
            return combo ? combo->OnItemInput(row, e) : false;
        });
        row->FuncRender().connect([self, row](XGraphics& g, const Rect&) {
            if (auto* combo = static_cast<Combo*>(self.Get()))
                combo->OnItemRender(row, g);
        });
    }
}

void Combo::PlaceDropDown()
{
    Window* w = GetDropDown();
    Rect g = GetGeometry();
    // The height is the drop box height alone, with no fallback when it is 0.
    Rect r(g.x, g.y + g.height, dropBoxSize_.width != 0 ? dropBoxSize_.width : g.width, dropBoxSize_.height);
    GetItemList()->SetGeometry(Rect(0, 0, r.width, r.height));
    Point screen = LocalToScreen(Point(0, 0));
    r.x = screen.x;
    r.y = screen.y + g.height;
    HostWindow* host = w->GetHostWindow();
    // Example: the face is at screen y 500 with height 30, the drop-down is 200 high and the work
    // area ends at 650. Since 530+200 > 650, it opens at 300, ending at the face's top.
    if (host && r.y + r.height > host->GetWorkArea().GetBottom())
        r.y = r.y - g.height - r.height;  // no room below: open above the face
    w->SetWindowGeometry(r, false);
    w->SetVisible(true, true);
    if (host)
        host->TakeFocus();
    if (enableItemCloseBtn_)
        PlaceCloseButton();
}

void Combo::PlaceCloseButton()
{
    Window* w = GetDropDown();
    if (!closeImage_ || !closeImage_->IsValid() || !w)
        return;
    int cell = closeImage_->GetWidth() / CloseImageCells;
    // One cell wide, 10 pixels from the right edge and centred within a row's height. The
    // rectangle is shared by every row.
    closeRect_ = Rect(w->GetWidth() - cell - CloseButtonInset, (RowHeight - closeImage_->GetHeight()) / 2, cell,
                      closeImage_->GetHeight());
}

bool Combo::OnItemInput(Label* row, const InputEvent& e)
{
    bool changed = false;
    if (e.type == PointerMoved) {
        // Moving onto a new row resets the close state and repaints the previous hot row.
        if (hotItem_.Get() != row) {
            closeState_ = CloseNormal;
            if (Widget* old = hotItem_.Get())
                old->RequestRepaint();
            hotItem_ = WidgetRef(row);
            changed = true;
        }
        if (closeState_ != CloseNormal) {
            closeState_ = CloseNormal;
            changed = true;
        }
    }
    // A press on the close area only marks it pressed; the removal happens in the combo's next
    // OnRender.
    if (enableItemCloseBtn_ && closeImage_ && closeRect_.Contains(e.pointerPosition)) {
        if (e.type == Pressed) {
            // The item goes at the combo's next paint, not inside the drop-down's own handler.
            closeState_ = ClosePressed;
            RequestRepaint();
        } else {
            closeState_ = CloseHot;
        }
        changed = true;
    } else if (e.type == Pressed && e.id == MouseLeft) {
        // SetText may run handlers that delete the combo, so each step after it checks alive.
        WidgetRef alive(this);
        SetText(row->GetText());
        Window* w = alive ? GetDropDown() : nullptr;
        // Taking focus away should trigger OnDropDownFocusLost; if no close was requested by that,
        // it is called directly.
        if (w) {
            w->SetFocus(false);
            // Without the desktop's focus there is no loss of it to close on: close anyway.
            if (alive && !closeRequested_)
                OnDropDownFocusLost();
        }
        return true;
    }
    if (changed)
        row->RequestRepaint();
    // Every item input is reported as handled.
    return true;
}

void Combo::OnItemRender(Label* row, XGraphics& g)
{
    if (hotItem_.Get() != row)
        return;
    // Only the hot row is tinted, and only it carries the close button.
    g.FillAlpha(Rect(0, 0, row->GetWidth(), row->GetHeight()), selectedItemBkColor_, HotRowOpacity);
    if (enableItemCloseBtn_ && closeImage_)
        g.DrawImage(closeImage_, closeRect_.x - closeState_ * closeRect_.width, closeRect_.y,
                    CloseImageCells * closeRect_.width, closeRect_.height, &closeRect_);
}

bool Combo::OnDropDownFocusLost()
{
    if (Window* w = GetDropDown()) {
        HostWindow* host = w->GetHostWindow();
        // closeRequested_ records whether a close was posted; the window itself is destroyed in
        // OnRender.
        closeRequested_ = host && host->PostClose();
        RequestRepaint();
    }
    return true;
}

void Combo::RemoveItem(Label* row)
{
    if (!row)
        return;
    // Removal goes by text, so with duplicate texts the first match in items_ is erased.
    RemoveItemText(row->GetText());
    if (ScrollView* list = GetItemList())
        list->DeleteChild(row);
}

void Combo::DestroyDropDown()
{
    // The hot row reference is cleared together with the drop-down it lived in.
    delete popup_.Get();
    popup_ = WidgetRef();
    hotItem_ = WidgetRef();
}

void Combo::OnRender(XGraphics& g, const Rect&)
{
    if (backgroundImage_ && backgroundImage_->IsValid()) {
        // Row 2 when pressed, 1 on hover, else 0, capped at lastStateRow_, so a one-row picture
        // always draws row 0.
        int row = std::min(pressed_ ? 2 : hover_ ? 1 : 0, lastStateRow_);
        Size face = GetPreferredSize();
        Rect clip(0, 0, face.width, face.height);
        g.DrawImage(backgroundImage_, 0, -row * face.height, -1, -1, &clip);
    }
    // Completes a removal requested by a press on a row's close button.
    if (closeState_ == ClosePressed) {
        RemoveItem(GetHotItem());
        hotItem_ = WidgetRef();
        closeState_ = CloseNormal;
    }
    // Completes a close requested on focus loss or item choice.
    if (popup_ && closeRequested_) {
        closeRequested_ = false;
        DestroyDropDown();
    }
}

} // namespace wui
