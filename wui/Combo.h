#pragma once
#include <string>
#include <vector>

#include "wui/Color.h"
#include "wui/Widget.h"

namespace wui {

class Image;
class Label;
class ScrollView;
class Window;

// A drop-down selector: a skinned face whose "Edit" child shows the chosen
// text, and a borderless window of item rows that opens below it when it is
// pressed. Each row can carry a small button that removes its item.
class Combo : public Widget {
public:
    static constexpr int RowHeight = 35;
    static constexpr int DropDownBarWidth = 20;
    // The close button's right edge from the drop-down's right edge.
    static constexpr int CloseButtonInset = 25;
    static constexpr float HotRowOpacity = 0.35f;
    static constexpr Color DefaultSelectedItemBkColor = 0xFF8232;
    enum CloseState { CloseNormal = 0, CloseHot = 1, ClosePressed = 2 };

    explicit Combo(Widget* parent);
    ~Combo() override;
    Size GetPreferredSize() override;

    void SetItemBkColor(Color color);
    Color GetItemBkColor() const { return itemBkColor_; }
    void SetItemTextColor(Color color);
    Color GetItemTextColor() const { return itemTextColor_; }
    void SetSelectedItemBkColor(Color color);
    Color GetSelectedItemBkColor() const { return selectedItemBkColor_; }
    void SetBackgroundImage(Image* image);
    Image* GetBackgroundImage() const { return backgroundImage_; }
    // The last state row of the face image: 0 normal only, 1 also hot, 2 also pressed.
    void SetLastStateRow(int row) { lastStateRow_ = row < 0 ? 0 : row > 2 ? 2 : row; }
    int GetLastStateRow() const { return lastStateRow_; }
    void SetDropBoxSize(const Size& size);
    Size GetDropBoxSize() const { return dropBoxSize_; }
    void SetEnableItemCloseBtn(bool enable) { enableItemCloseBtn_ = enable; }
    bool IsItemCloseBtnEnabled() const { return enableItemCloseBtn_; }
    void SetUseHandCursor(bool use) { useHandCursor_ = use; }
    bool GetUseHandCursor() const { return useHandCursor_; }
    void SetScrollBarImage(Image* image) { scrollBarImage_ = image; }
    Image* GetScrollBarImage() const { return scrollBarImage_; }
    // Shows the text in the "Edit" child.
    void SetText(const std::string& text);

    void AddItemText(const std::string& text);
    void ClearItems();
    void RemoveItemText(const std::string& text);
    const std::vector<std::string>& GetItems() const { return items_; }

    // The drop-down window while it is open, else null.
    Window* GetDropDown() const;
    ScrollView* GetItemList() const;
    Label* GetHotItem() const;
    int GetCloseState() const { return closeState_; }
    Rect GetCloseRect() const { return closeRect_; }
    bool IsPressed() const { return pressed_; }
    bool IsHover() const { return hover_; }

private:
    void OnMessage(Message& message);
    void OnRender(XGraphics& g, const Rect& clip);
    void OpenDropDown();
    void CreateDropDownWindow();
    void CreateItemList();
    void FillItems();
    void PlaceDropDown();
    void PlaceCloseButton();
    bool OnItemInput(Label* row, const InputEvent& e);
    void OnItemRender(Label* row, XGraphics& g);
    bool OnDropDownFocusLost();
    void RemoveItem(Label* row);
    void DestroyDropDown();

    // Owned, but the desktop may take the window down first.
    WidgetRef popup_;
    WidgetRef display_;
    Size dropBoxSize_;
    int lastStateRow_ = 0;
    Image* backgroundImage_ = nullptr;
    Image* scrollBarImage_ = nullptr;
    std::vector<std::string> items_;
    WidgetRef hotItem_;
    Image* closeImage_ = nullptr;
    Rect closeRect_;
    int closeState_ = CloseNormal;
    Color itemBkColor_ = 0xFFFFFF;
    Color selectedItemBkColor_ = DefaultSelectedItemBkColor;
    Color itemTextColor_ = 0;
    bool closeRequested_ = false;
    bool enableItemCloseBtn_ = false;
    bool useHandCursor_ = false;
    bool pressed_ = false;
    bool hover_ = false;
};

} // namespace wui
