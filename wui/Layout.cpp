/*
 * Arranges a container's children and paints the container's background. A change to the type,
 * geometry or children marks the Layout dirty. The next paint then calls DoLayout, which builds a
 * manager for the current type, lets it move each child with SetGeometry and report the extent it
 * used through SetLayoutSize, and finally clears the flag. The linear managers stack children in
 * list order with margins and gravity. The relative manager places each child against the parent
 * or against a named sibling, over repeated sweeps.
 */
#include "wui/Layout.h"

#include <memory>

#include "wui/Image.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {

int Trunc(float v) { return static_cast<int>(v); }

// A null child, or one without a parameter of the asked type, gives nullptr and is skipped.
template <class P>
P* ParameterOf(Widget* w)
{
    return w ? dynamic_cast<P*>(w->GetLayoutParameter()) : nullptr;
}

} // namespace

void LinearHorizontalLayoutManager::Arrange(LayoutProtocol* layout)
{
    Size size = layout->GetLayoutSize();
    float x = 0;
    // Children go left to right starting from x = 0. A child without a linear parameter keeps its
    // geometry and doesn't advance the cursor.
    for (Widget* child : layout->GetLayoutChildren()) {
        auto* p = ParameterOf<LinearLayoutParameter>(child);
        if (!p)
            continue;
        Rect r = child->GetGeometry();
        float px = x, py = 0;
        // Only bottom and vertical-centre gravity count here. With a height of 100 and a 30-high
        // child, centring gives y = 35 before the top margin is added.
        if (p->gravity == GravityBottom)
            py = static_cast<float>(size.height - r.height);
        else if (p->gravity == GravityCenterVertical)
            py = static_cast<float>(size.height - r.height) / 2.0f;
        px += static_cast<float>(p->margin.left);
        py += static_cast<float>(p->margin.top);
        r.x = Trunc(px);
        r.y = Trunc(py);
        child->SetGeometry(r);
        // A 40-wide child with a left margin of 5 and a right margin of 3 lands at x = 5, and the
        // next child starts at 48.
        x = static_cast<float>(r.x + r.width + p->margin.right);
    }
    // The layout grows to fit its children but never shrinks.
    if (x > static_cast<float>(size.width))
        size.width = Trunc(x);
    layout->SetLayoutSize(size);
}

void LinearVerticalLayoutManager::Arrange(LayoutProtocol* layout)
{
    Size size = layout->GetLayoutSize();
    float y = 0;
    for (Widget* child : layout->GetLayoutChildren()) {
        auto* p = ParameterOf<LinearLayoutParameter>(child);
        if (!p)
            continue;
        Rect g = child->GetGeometry();
        Rect r(0, 0, g.width, g.height);
        float px = 0, py = y;
        // Only right and horizontal-centre gravity count here.
        if (p->gravity == GravityRight)
            px = static_cast<float>(size.width - r.width);
        else if (p->gravity == GravityCenterHorizontal)
            px = static_cast<float>(size.width - r.width) / 2.0f;
        px += static_cast<float>(p->margin.left);
        py += static_cast<float>(p->margin.top);
        r.x = Trunc(px);
        r.y = Trunc(py);
        child->SetGeometry(r);
        y = static_cast<float>(r.y + r.height + p->margin.bottom);
    }
    if (y > static_cast<float>(size.height))
        size.height = Trunc(y);
    layout->SetLayoutSize(size);
}

void RelativeLayoutManager::Arrange(LayoutProtocol* layout)
{
    // Each pass starts over: every child with a relative parameter is marked unplaced and
    // collected in list order.
    unplacedCount_ = 0;
    widgets_.clear();
    for (Widget* child : layout->GetLayoutChildren()) {
        auto* p = ParameterOf<RelativeLayoutParameter>(child);
        if (!p)
            continue;
        p->placed = false;
        ++unplacedCount_;
        widgets_.push_back(child);
    }
    // One sweep per child: an anchor listed after its dependant is placed in an earlier sweep.
    while (unplacedCount_ > 0) {
        for (Widget* w : widgets_) {
            current_ = w;
            auto* p = ParameterOf<RelativeLayoutParameter>(w);
            if (!p || p->placed)
                continue;
            // A child whose anchor isn't placed yet waits for the next sweep. One that is still
            // waiting after the last sweep keeps its old geometry.
            if (!ComputePosition(layout))
                continue;
            ApplyMargins();
            Rect r = w->GetGeometry();
            r.x = Trunc(finalX_);
            r.y = Trunc(finalY_);
            w->SetGeometry(r);
            p->placed = true;
        }
        --unplacedCount_;
    }
    widgets_.clear();
    current_ = nullptr;
}

// Takes the first child of this pass whose ownName equals the current child's anchorName. An empty
// anchorName, or one that no child holds, finds nothing.
bool RelativeLayoutManager::FindAnchor()
{
    anchor_ = nullptr;
    auto* p = ParameterOf<RelativeLayoutParameter>(current_);
    if (!p || p->anchorName.empty())
        return false;
    for (Widget* w : widgets_) {
        auto* q = ParameterOf<RelativeLayoutParameter>(w);
        if (q && q->ownName == p->anchorName) {
            anchor_ = w;
            anchorParameter_ = q;
            return true;
        }
    }
    return false;
}

bool RelativeLayoutManager::ComputePosition(LayoutProtocol* layout)
{
    auto* p = ParameterOf<RelativeLayoutParameter>(current_);
    int w = current_->GetWidth(), h = current_->GetHeight();
    // AlignNone, InParentTopLeft and any unlisted code leave the position at 0, 0.
    finalX_ = finalY_ = 0;
    bool hasAnchor = FindAnchor();
    Size size = layout->GetLayoutSize();
    int W = size.width, H = size.height;
    auto set = [this](float x, float y) {
        finalX_ = x;
        finalY_ = y;
    };
    int align = p->align;
    switch (align) {
    // The centre cases halve in integers before converting, so W = 101 and w = 50 give x = 25.
    case InParentTopCenter: set(static_cast<float>((W - w) / 2), 0); break;
    case InParentTopRight: set(static_cast<float>(W - w), 0); break;
    case InParentCenterLeft: set(0, static_cast<float>((H - h) / 2)); break;
    case InParentCenter: set(static_cast<float>((W - w) / 2), static_cast<float>((H - h) / 2)); break;
    case InParentCenterRight: set(static_cast<float>(W - w), static_cast<float>((H - h) / 2)); break;
    case InParentBottomLeft: set(0, static_cast<float>(H - h)); break;
    case InParentBottomCenter: set(static_cast<float>((W - w) / 2), static_cast<float>(H - h)); break;
    case InParentBottomRight: set(static_cast<float>(W - w), static_cast<float>(H - h)); break;
    default: break;
    }
    // Only the twelve anchor codes go past this point. One whose anchor isn't found stays at 0, 0
    // and still counts as placed.
    if (align < AboveAlignLeft || align > BelowAlignRight)
        return true;
    if (!hasAnchor)
        return true;
    if (!anchorParameter_->placed)
        return false;
    Rect R = anchor_->GetGeometry();
    int right = R.x + R.width, bottom = R.y + R.height;
    auto f = [](int v) { return static_cast<float>(v); };
    // AboveAlignCenter and RightOfAlignCenter split in float, while the other centre cases halve
    // in integers. For example, a 31-wide anchor at x = 0 with a 10-wide child gives 10.5 above
    // it, truncated later to 10, and 0 + 21 / 2 = 10 below it.
    switch (align) {
    case AboveAlignLeft: set(f(R.x), f(R.y - h)); break;
    case AboveAlignCenter: set(f(R.x) + f(R.width) * 0.5f - f(w) * 0.5f, f(R.y - h)); break;
    case AboveAlignRight: set(f(right - w), f(R.y - h)); break;
    case LeftOfAlignTop: set(f(R.x - w), f(R.y)); break;
    case LeftOfAlignCenter: set(f(R.x - w), f(R.y + (R.height - h) / 2)); break;
    case LeftOfAlignBottom: set(f(R.x - w), f(bottom - h)); break;
    case RightOfAlignTop: set(f(right), f(R.y)); break;
    case RightOfAlignCenter: set(f(right), f(R.y) + f(R.height - h) / 2.0f); break;
    case RightOfAlignBottom: set(f(right), f(bottom - h)); break;
    case BelowAlignLeft: set(f(R.x), f(bottom)); break;
    case BelowAlignCenter: set(f(R.x + (R.width - w) / 2), f(bottom)); break;
    case BelowAlignRight: set(f(right - w), f(bottom)); break;
    default: break;
    }
    return true;
}

void RelativeLayoutManager::ApplyMargins()
{
    auto* p = ParameterOf<RelativeLayoutParameter>(current_);
    const Margin& m = p->margin;
    // Per code: -1 subtract the far margin, 0 unchanged, +1 add the near margin.
    static const signed char kX[22] = {1, 1, 0, -1, 1, 0, -1, 1, 0, -1, 1, 0, -1, -1, -1, -1, 1, 1, 1, 1, 0, -1};
    static const signed char kY[22] = {1, 1, 1, 1, 0, 0, 0, -1, -1, -1, -1, -1, -1, 1, 0, -1, 1, 0, -1, 1, 1, 1};
    // The tables hold one entry per code from AlignNone to BelowAlignRight and are indexed by that
    // code, so a new align code needs entries in both. Codes outside that range get no margin.
    if (p->align < 0 || p->align > BelowAlignRight)
        return;
    // At most one margin applies per axis: a left margin moves the child right, and a right margin
    // moves it left.
    if (kX[p->align] > 0)
        finalX_ += static_cast<float>(m.left);
    else if (kX[p->align] < 0)
        finalX_ -= static_cast<float>(m.right);
    if (kY[p->align] > 0)
        finalY_ += static_cast<float>(m.top);
    else if (kY[p->align] < 0)
        finalY_ -= static_cast<float>(m.bottom);
}

Layout::Layout(Widget* parent) : Widget(parent)
{
    SetTypeName("Layout");
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { OnRender(g, clip); });
}

Layout::~Layout() = default;

void Layout::SetLayoutType(int type)
{
    // A new type gives each current child a parameter of its kind where one is missing. It then
    // marks the layout dirty without asking for a paint.
    if (type == layoutType_)
        return;
    layoutType_ = type;
    for (Widget* c : GetChildren())
        SupplyLayoutParameter(c);
    dirty_ = true;
}

void Layout::SetDirty(bool dirty)
{
    dirty_ = dirty;
    if (dirty_)
        RequestRepaint();
}

void Layout::SetBackgroundColor(Color color)
{
    if (color == backgroundColor_)
        return;
    backgroundColor_ = color;
    RequestRepaint();
}

void Layout::SetBackgroundImage(Image* image)
{
    // A null image is ignored, so this setter can replace the picture but cannot clear it.
    if (!image || image == backgroundImage_)
        return;
    backgroundImage_ = image;
    // Until a geometry is set or auto-size resizes the layout, the layout takes the picture's
    // size.
    if (sizeFollowsImage_)
        SetSize(Size(image->GetWidth(), image->GetHeight()));
    RequestRepaint();
}

void Layout::SetGeometry(const Rect& rect)
{
    dirty_ = true;
    sizeFollowsImage_ = false;
    Widget::SetGeometry(rect);
}

void Layout::LinkChild(Widget* child)
{
    if (!child)
        return;
    SupplyLayoutParameter(child);
    Widget::LinkChild(child);
    WidgetRef self(this);
    // The handler captures a WidgetRef instead of this, and it returns false when the ref yields
    // null.
    child->FuncInputPressed().connect([self, child](const InputEvent& e) {
        auto* layout = static_cast<Layout*>(self.Get());
        return layout ? layout->OnChildPressed(e, child) : false;
    });
    dirty_ = true;
}

void Layout::DeleteChild(Widget* child)
{
    Widget::DeleteChild(child);
    SetDirty(true);
}

bool Layout::OnChildPressed(const InputEvent&, Widget*) { return true; }

void Layout::SupplyLayoutParameter(Widget* child)
{
    // Absolute gives no parameter. A parameter that is already of the right kind is kept, so its
    // margins and alignment survive a change between the two linear types.
    if (!child || layoutType_ <= LayoutAbsolute)
        return;
    if (layoutType_ == LayoutVertical || layoutType_ == LayoutHorizontal) {
        if (!dynamic_cast<LinearLayoutParameter*>(child->GetLayoutParameter()))
            child->SetLayoutParameter(new LinearLayoutParameter);
    } else if (layoutType_ == LayoutRelative) {
        if (!dynamic_cast<RelativeLayoutParameter*>(child->GetLayoutParameter()))
            child->SetLayoutParameter(new RelativeLayoutParameter);
    }
}

LayoutManager* Layout::CreateLayoutManager()
{
    switch (layoutType_) {
    case LayoutVertical: return new LinearVerticalLayoutManager;
    case LayoutHorizontal: return new LinearHorizontalLayoutManager;
    case LayoutRelative: return new RelativeLayoutManager;
    default: return nullptr;
    }
}

Size Layout::GetLayoutSize()
{
    Rect g = GetGeometry();
    return Size(g.width, g.height);
}

std::vector<Widget*> Layout::GetLayoutChildren() { return GetChildren(); }

void Layout::DoLayout()
{
    if (!dirty_)
        return;
    // A fresh manager is made for each pass and freed when DoLayout returns. The absolute type has
    // none, so its children keep their geometry, yet the flag is still cleared.
    std::unique_ptr<LayoutManager> manager(CreateLayoutManager());
    if (manager)
        manager->Arrange(this);
    dirty_ = false;
}

void Layout::SetLayoutSize(const Size& size)
{
    LayoutProtocol::SetLayoutSize(size);
    // With auto-size, the layout takes the reported extent. The dirty mark set here is cleared
    // again by DoLayout once Arrange returns.
    if (autoSize_) {
        dirty_ = true;
        sizeFollowsImage_ = false;
        SetSize(size);
    }
}

void Layout::OnRender(XGraphics& g, const Rect&)
{
    DoLayout();
    Rect r(0, 0, GetWidth(), GetHeight());
    // A colour of 0 draws no fill. A picture replaces the fill and is stretched over the whole
    // layout.
    if (backgroundColor_ != 0 && !backgroundImage_)
        g.FillRect(r, backgroundColor_);
    if (backgroundImage_)
        g.StretchImage(backgroundImage_, r);
}

} // namespace wui
