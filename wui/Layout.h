/*
 * Declares the layout parameters that children carry, the managers that read them, and the Layout
 * container that runs a manager lazily before painting.
 */
#pragma once
#include <boost/signals2/connection.hpp>
#include <string>
#include <vector>

#include "wui/Color.h"
#include "wui/Size.h"
#include "wui/Widget.h"

namespace wui {

class Image;
class XGraphics;

// The space kept around a child. Linear managers put left or top before the child and right or
// bottom after it, while relative placement uses the side its align code picks.
struct Margin {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum LayoutParameterKind { LayoutKindPlain = 0, LayoutKindLinear = 1, LayoutKindRelative = 2 };

class BasicLayoutParameter : public LayoutParameter {
public:
    int GetKind() const override { return LayoutKindPlain; }
    Margin margin;
};

// Vertical stacking reads only GravityRight and GravityCenterHorizontal, and horizontal stacking
// reads only GravityBottom and GravityCenterVertical. Any other value places the child at the
// start.
enum LinearGravity {
    GravityNone = 0,
    GravityRight = 3,
    GravityBottom = 4,
    GravityCenterVertical = 5,
    GravityCenterHorizontal = 6,
};

class LinearLayoutParameter : public BasicLayoutParameter {
public:
    int GetKind() const override { return LayoutKindLinear; }
    int gravity = GravityNone;
};

// The order carries meaning. The values from AboveAlignLeft to BelowAlignRight are the anchor
// cases, and the relative manager's margin tables are indexed by these values.
enum RelativeAlign {
    AlignNone = 0,
    InParentTopLeft,
    InParentTopCenter,
    InParentTopRight,
    InParentCenterLeft,
    InParentCenter,
    InParentCenterRight,
    InParentBottomLeft,
    InParentBottomCenter,
    InParentBottomRight,
    AboveAlignLeft,
    AboveAlignCenter,
    AboveAlignRight,
    LeftOfAlignTop,
    LeftOfAlignCenter,
    LeftOfAlignBottom,
    RightOfAlignTop,
    RightOfAlignCenter,
    RightOfAlignBottom,
    BelowAlignLeft,
    BelowAlignCenter,
    BelowAlignRight,
};

class RelativeLayoutParameter : public BasicLayoutParameter {
public:
    int GetKind() const override { return LayoutKindRelative; }
    int align = AlignNone;
    // anchorName refers to the ownName of another child in the same layout, and an empty
    // anchorName means no anchor.
    std::string anchorName;
    std::string ownName;
    // Reset to false at the start of each relative pass, and set once the child has been
    // positioned.
    bool placed = false;
};

class LayoutManager;

// What a container offers to a layout pass.
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;
    virtual LayoutManager* CreateLayoutManager() = 0;
    virtual Size GetLayoutSize() = 0;
    virtual std::vector<Widget*> GetLayoutChildren() = 0;
    virtual void DoLayout() = 0;
    virtual void SetLayoutSize(const Size& size) { layoutSize = size; }

    // The last extent a manager reported. Layout's override also resizes the layout itself when
    // auto-size is on.
    Size layoutSize;
};

class LayoutManager {
public:
    virtual ~LayoutManager() = default;
    virtual void Arrange(LayoutProtocol* layout) = 0;
};

class LinearVerticalLayoutManager : public LayoutManager {
public:
    void Arrange(LayoutProtocol* layout) override;
};

class LinearHorizontalLayoutManager : public LayoutManager {
public:
    void Arrange(LayoutProtocol* layout) override;
};

class RelativeLayoutManager : public LayoutManager {
public:
    void Arrange(LayoutProtocol* layout) override;

private:
    bool FindAnchor();
    bool ComputePosition(LayoutProtocol* layout);
    void ApplyMargins();

    // Per-pass state, cleared or overwritten on each Arrange; one manager is created per pass.
    int unplacedCount_ = 0;
    std::vector<Widget*> widgets_;
    Widget* current_ = nullptr;
    float finalX_ = 0;
    float finalY_ = 0;
    RelativeLayoutParameter* anchorParameter_ = nullptr;
    Widget* anchor_ = nullptr;
};

// Absolute adds no parameters and has no manager, and any type at or below it is treated the same
// way.
enum LayoutType { LayoutAbsolute = 0, LayoutVertical = 1, LayoutHorizontal = 2, LayoutRelative = 3 };

// A container that places its children by one of the layout types; the pass runs lazily before a paint.
class Layout : public Widget, public LayoutProtocol {
public:
    explicit Layout(Widget* parent = nullptr);
    ~Layout() override;

    void DeleteChild(Widget* child) override;
    void SetGeometry(const Rect& rect) override;
    void LinkChild(Widget* child) override;

    virtual void SetLayoutType(int type);
    virtual int GetLayoutType() const { return layoutType_; }
    virtual void SetDirty(bool dirty);

    bool IsDirty() const { return dirty_; }
    void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }
    bool IsAutoSize() const { return autoSize_; }
    void SetBackgroundColor(Color color);
    Color GetBackgroundColor() const { return backgroundColor_; }
    void SetBackgroundImage(Image* image);
    Image* GetBackgroundImage() const { return backgroundImage_; }

    LayoutManager* CreateLayoutManager() override;
    Size GetLayoutSize() override;
    std::vector<Widget*> GetLayoutChildren() override;
    void DoLayout() override;
    void SetLayoutSize(const Size& size) override;

protected:
    void OnRender(XGraphics& g, const Rect& clip);
    void SupplyLayoutParameter(Widget* child);
    // Marks the layout dirty without asking for a paint.
    void MarkDirty() { dirty_ = true; }

private:
    bool OnChildPressed(const InputEvent& event, Widget* child);

    // White by default. A colour of 0 paints no fill.
    Color backgroundColor_ = 0xFFFFFF;
    int layoutType_ = LayoutAbsolute;
    Image* backgroundImage_ = nullptr;
    // True until SetGeometry or an auto-size resize happens. While it is true, setting a picture
    // resizes the layout to match it.
    bool sizeFollowsImage_ = true;
    // Starts dirty so that the first paint lays out the children.
    bool dirty_ = true;
    bool autoSize_ = false;
};

} // namespace wui
