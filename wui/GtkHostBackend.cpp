// The native layer on GTK 3: one GtkWindow per host window, holding an overlay
// whose main child is a GtkDrawingArea showing the back buffer and whose
// overlay child is a GtkFixed for hosted controls (the browser).
#include <cairo.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <algorithm>
#include <memory>

#include "platform/KeymapWatch.h"
#include "wui/HostWindow.h"
#include "wui/InputEvent.h"
#include "wui/KeepAlive.h"
#include "wui/NativeWindow.h"
#include "wui/Region.h"
#include "wui/SubprocessSeal.h"
#include "wui/Trace.h"
#include "wui/WebEngine.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {

// The quiet time after the last pointer motion before the host is told the pointer hovers. Each
// motion restarts the wait, so the hover fires once, 300 ms after the pointer stops.
constexpr guint HoverDelayMs = 300;

// Indexed by the host's standard cursor code, so the order is the mapping: code 0 asks for
// "default", code 4 for "text" and code 12 for "wait". SetCursor rejects any code outside these 13
// entries. The names are the CSS cursor names that gdk_cursor_new_from_name looks up in the cursor
// theme.
const char* const CursorNames[] = {"default",     "progress",    "crosshair", "pointer",   "text",
                                   "not-allowed", "move",        "nesw-resize", "ns-resize", "nwse-resize",
                                   "ew-resize",   "n-resize",    "wait"};

// Reads only Alt (GDK's Mod1), Shift and Control from a GDK state mask. Other bits, such as Super
// or Caps Lock, are dropped.
KeyModifiers Mods(guint state)
{
    KeyModifiers m;
    m.alt = (state & GDK_MOD1_MASK) != 0;
    m.shift = (state & GDK_SHIFT_MASK) != 0;
    m.ctrl = (state & GDK_CONTROL_MASK) != 0;
    return m;
}

// GDK key values to the virtual-key codes the toolkit speaks.
int VirtualKey(guint keyval)
{
    // Letters fold to their uppercase code whatever the case typed: 'q' and 'Q' both give 'A' +
    // 16, which is 'Q'.
    guint lower = gdk_keyval_to_lower(keyval);
    if (lower >= GDK_KEY_a && lower <= GDK_KEY_z)
        return 'A' + static_cast<int>(lower - GDK_KEY_a);
    // Top-row digits map to their ASCII digit. Keypad digits and function keys get their own
    // ranges: keypad 3 gives 0x60 + 3 = 0x63, and F5 gives 0x70 + 4 = 0x74.
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return '0' + static_cast<int>(keyval - GDK_KEY_0);
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return 0x60 + static_cast<int>(keyval - GDK_KEY_KP_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
        return 0x70 + static_cast<int>(keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return 9;
    case GDK_KEY_Clear: return 12;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return 13;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return 16;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return 17;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return 18;
    case GDK_KEY_Pause: return 19;
    case GDK_KEY_Escape: return 27;
    case GDK_KEY_space: return 32;
    case GDK_KEY_Page_Up: return 33;
    case GDK_KEY_Page_Down: return 34;
    case GDK_KEY_End: return 35;
    case GDK_KEY_Home: return 36;
    case GDK_KEY_Left: return 37;
    case GDK_KEY_Up: return 38;
    case GDK_KEY_Right: return 39;
    case GDK_KEY_Down: return 40;
    case GDK_KEY_Print: return 42;
    case GDK_KEY_Insert: return 45;
    case GDK_KEY_Delete: return 46;
    case GDK_KEY_Help: return 47;
    case GDK_KEY_Super_L: return 91;
    case GDK_KEY_Super_R: return 92;
    case GDK_KEY_KP_Multiply: return 106;
    case GDK_KEY_KP_Add: return 107;
    case GDK_KEY_KP_Subtract: return 109;
    case GDK_KEY_KP_Decimal: return 110;
    case GDK_KEY_KP_Divide: return 111;
    case GDK_KEY_Num_Lock: return 144;
    case GDK_KEY_Scroll_Lock: return 145;
    default: break;
    }
    // A key with no code above falls back to its Unicode code point, so a punctuation key reports
    // the character it types. A key with neither gives 0.
    gunichar c = gdk_keyval_to_unicode(keyval);
    return c ? static_cast<int>(c) : 0;
}

// A child control in a host window's GtkFixed. The control may outlive its
// window's widgets (our own reference), and the window may go first.
class GtkNativeControl : public NativeControl {
public:
    // Takes its own reference on the child, so destroying the GtkFixed does not free it. It also
    // sets a weak pointer on the fixed, so fixed_ becomes null once the window's widgets are
    // finalized. The child starts hidden at the origin; Place and then Show make it appear.
    // Setting no_show_all to FALSE lets a later gtk_widget_show_all on an ancestor reach it.
    GtkNativeControl(GtkWidget* fixed, GtkWidget* child) : fixed_(fixed), child_(child)
    {
        g_object_ref(child_);
        g_object_add_weak_pointer(G_OBJECT(fixed_), reinterpret_cast<gpointer*>(&fixed_));
        gtk_widget_set_no_show_all(child_, FALSE);
        gtk_fixed_put(GTK_FIXED(fixed_), child_, 0, 0);
        gtk_widget_hide(child_);
    }
    // Removes the weak pointer only while the fixed still lives. It then destroys the child and
    // drops the reference taken in the constructor.
    ~GtkNativeControl() override
    {
        if (fixed_)
            g_object_remove_weak_pointer(G_OBJECT(fixed_), reinterpret_cast<gpointer*>(&fixed_));
        gtk_widget_destroy(child_);
        g_object_unref(child_);
    }
    // Once the window's widgets are gone there is nowhere to place the child, so the call does
    // nothing. Sizes are clamped to at least 1 pixel, so a 0 x 0 rectangle requests 1 x 1.
    void Place(const Rect& r) override
    {
        if (!fixed_)
            return;
        gtk_fixed_move(GTK_FIXED(fixed_), child_, r.x, r.y);
        gtk_widget_set_size_request(child_, std::max(1, r.width), std::max(1, r.height));
    }
    void Show(bool visible) override { gtk_widget_set_visible(child_, visible); }
    bool IsShown() const override { return gtk_widget_get_visible(child_); }
    void Focus() override { gtk_widget_grab_focus(child_); }
    // The control has focus when the toplevel's focus widget is the child itself or any widget
    // inside it, because a browser's inner widgets take focus themselves.
    bool HasFocus() const override
    {
        GtkWidget* top = gtk_widget_get_toplevel(child_);
        GtkWidget* focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
        return focus && (focus == child_ || gtk_widget_is_ancestor(focus, child_));
    }

private:
    GtkWidget* fixed_;
    GtkWidget* child_;
};

// One host window. GTK signals from the drawing area and the toplevel become NativeWindowEvents
// calls, and host calls such as paint, size, focus and cursor go back into GTK. Geometry is cached
// in pos_, size_ and the frame fields, which OnConfigure and OnAllocate keep current.
class GtkNativeWindow : public NativeWindow {
public:
    GtkNativeWindow(const NativeWindowParams& p, NativeWindowEvents* events);
    ~GtkNativeWindow() override;

    bool IsValid() const override { return window_ != nullptr; }
    NativeWindowHandle GetHandle() const override;
    Size GetClientSize() const override { return size_; }
    // The outer rectangle adds the frame widths learned in OnConfigure to the client size. Before
    // the first configure they are 0, so the outer and client sizes match. Example: a 400 x 300
    // client with frames 2, 30, 2, 2 gives a 404 x 332 rectangle at pos_.
    Rect GetWindowRect() const override
    {
        return Rect(pos_.x, pos_.y, size_.width + frameLeft_ + frameRight_, size_.height + frameTop_ + frameBottom_);
    }
    // Client (0, 0) lies frameLeft_ and frameTop_ inside the frame's corner pos_. With pos_ at
    // (100, 50) and frames 2 and 30, client (10, 10) is screen (112, 90).
    Point ClientToScreen(const Point& p) const override
    {
        return Point(pos_.x + frameLeft_ + p.x, pos_.y + frameTop_ + p.y);
    }
    bool HasFocus() const override { return focused_; }
    void GrabFocus() override;
    void SetCapture(bool capture) override;
    void Invalidate(const Rect& area) override;
    void SetGeometry(const Rect& rect, bool clientArea) override;
    void Enable(bool enable) override { gtk_widget_set_sensitive(window_, enable); }
    void Show(bool visible, bool activate) override;
    bool IsShown() const override { return gtk_widget_get_visible(window_); }
    void BringToTop() override;
    void SetCursor(int standardCursor) override;
    void Blit(XGraphics& backBuffer, const Rect& area) override;
    void SetShape(const Region* region) override;
    bool SetIcon(const std::string& file) override;
    Point GetPointerPosition() const override;
    Rect GetWorkArea() const override;
    void WarpPointer(const Point& client) override;
    void SetInputCursor(const Rect& caret) override
    {
        // Tells the input method where the caret is, in client coordinates, so its candidate popup
        // can sit beside the text.
        GdkRectangle r{caret.x, caret.y, caret.width, caret.height};
        gtk_im_context_set_cursor_location(im_, &r);
    }
    // Hosted controls can only go into this window's GtkFixed. A null pointer, or anything that is
    // not a GtkWidget, yields no control.
    std::unique_ptr<NativeControl> AddControl(void* platformControl) override
    {
        if (!fixed_ || !platformControl || !GTK_IS_WIDGET(platformControl))
            return nullptr;
        return std::make_unique<GtkNativeControl>(fixed_, static_cast<GtkWidget*>(platformControl));
    }
    std::unique_ptr<WebEngine> CreateWebEngine() override { return CreateGtkWebEngine(*this); }

private:
    // Static GTK callbacks. Each receives this window as its user-data pointer.
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer self);
    static gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer self);
    static gboolean OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer self);
    static gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer self);
    static gboolean OnFocus(GtkWidget*, GdkEventFocus* e, gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* e, gpointer self);
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer self);
    static void OnAllocate(GtkWidget*, GdkRectangle* a, gpointer self);
    static void OnRealize(GtkWidget*, gpointer self);
    static gboolean OnHoverTimeout(gpointer self);
    static void OnCommit(GtkIMContext*, gchar* text, gpointer self);
    static void OnPreeditChanged(GtkIMContext*, gpointer self);
    // Whether the key event went down in another window (held there as this
    // one took the keyboard): its repeats and release are not this window's.
    bool HeldElsewhere(const GdkEventKey* e);

    // True while a hosted control (the browser) has the keyboard.
    bool ControlHasKeyboard() const;
    // A timestamp for activation requests made on the user's behalf.
    guint32 UserTime() const;
    // The user time the owner window outside GTK carries; 0 when none.
    guint32 OwnerUserTime() const;
    void StopHover();
    void ApplySize();

    // The host's callbacks, not owned. Any call into them may destroy this window, which is why
    // the callers check alive_ afterwards.
    NativeWindowEvents* events_;
    // A shared flag that the destructor sets to false. A handler copies the shared_ptr before
    // calling the host, so it can still read the flag after this object is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    GtkWidget* window_ = nullptr;
    GtkWidget* overlay_ = nullptr;
    GtkWidget* area_ = nullptr;
    GtkWidget* fixed_ = nullptr;
    bool resizable_ = false;
    Point pos_;
    Size size_;
    // Frame widths around the client area, measured by OnConfigure from the frame extents and the
    // client origin. They are 0 until the first configure.
    int frameLeft_ = 0, frameTop_ = 0, frameRight_ = 0, frameBottom_ = 0;
    bool focused_ = false;
    // The cairo context of the paint in progress. It is set only while NativePaint runs inside
    // OnDraw, so Blit draws directly only from inside a paint.
    cairo_t* drawCr_ = nullptr;
    // The GLib source id of the pending hover timeout; 0 when none is pending.
    guint hoverSource_ = 0;
    Point lastPointer_;
    bool grabbed_ = false;
    // Starts at -1 so the first valid SetCursor call always applies.
    int cursor_ = -1;
    // 0 for normal, 1 for iconified, 2 for maximized, as set by OnWindowState and passed with each
    // NativeSize.
    int state_ = 0;
    NativeWindowHandle ownerHandle_ = 0;
    // Input methods (composed and CJK text) commit through this context.
    GtkIMContext* im_ = nullptr;
    // The character of the last key press and the modifiers of the last key event. OnCommit uses
    // them to tell a key's own character from a composed one and to stamp committed characters.
    gunichar keyChar_ = 0;
    KeyModifiers keyMods_;
    // Keys down here (since this window last took the keyboard), down in
    // another window, and down here as this window lost the keyboard, whose
    // release is still this window's if it comes here.
    platform::KeyCodes keysHere_, keysElsewhere_, keysLeftHeld_;
    std::unique_ptr<platform::KeymapWatch> keymap_;
};

GtkNativeWindow::GtkNativeWindow(const NativeWindowParams& p, NativeWindowEvents* events) : events_(events)
{
    const bool caption = (p.style & WindowStyle::Caption) != 0;
    const bool tool = (p.exStyle & WindowStyle::ExToolWindow) != 0;
    // Captionless tool windows (tooltips) stay out of the window manager's way.
    window_ = gtk_window_new(tool && !caption ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), p.title.c_str());
    gtk_window_set_decorated(GTK_WINDOW(window_), caption);
    // Only a thick-frame window is resizable. ApplySize and OnAllocate both depend on this flag.
    resizable_ = (p.style & WindowStyle::ThickFrame) != 0;
    gtk_window_set_resizable(GTK_WINDOW(window_), resizable_);
    if (p.exStyle & WindowStyle::ExTopMost)
        gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
    if (tool) {
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), TRUE);
        gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_UTILITY);
    }
    // The owner is taken to be a GtkNativeWindow from this same backend, and its GtkWindow becomes
    // the transient parent.
    if (p.owner)
        gtk_window_set_transient_for(GTK_WINDOW(window_),
                                     GTK_WINDOW(static_cast<GtkNativeWindow*>(p.owner)->window_));
    // An owner outside GTK is known here only by its handle. OnRealize makes it the transient
    // parent once this window has a GdkWindow.
    ownerHandle_ = p.ownerHandle;
    // Minimums are clamped to at least 1 pixel, while maximums pass through as given. The hints
    // apply only to resizable windows, since a fixed window's size request already pins its size.
    GdkGeometry hints;
    hints.min_width = std::max(1, p.minimumSize.width);
    hints.min_height = std::max(1, p.minimumSize.height);
    hints.max_width = p.maximumSize.width;
    hints.max_height = p.maximumSize.height;
    if (resizable_)
        gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints,
                                      static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));

    overlay_ = gtk_overlay_new();
    area_ = gtk_drawing_area_new();
    fixed_ = gtk_fixed_new();
    // The drawing area fills the overlay, and the GtkFixed lies over it. Pass-through applies to
    // the fixed itself, not its children, so hosted controls still get input while the rest
    // reaches the drawing area.
    gtk_container_add(GTK_CONTAINER(overlay_), area_);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), fixed_);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay_), fixed_, TRUE);
    gtk_container_add(GTK_CONTAINER(window_), overlay_);
    // The drawing area must accept focus so GrabFocus can move the keyboard off a hosted control.
    gtk_widget_set_can_focus(area_, TRUE);
    gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_ENTER_NOTIFY_MASK |
                                     GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
    gtk_widget_add_events(window_, GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);

    g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(area_, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(area_, "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(area_, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(area_, "scroll-event", G_CALLBACK(OnScroll), this);
    g_signal_connect(area_, "leave-notify-event", G_CALLBACK(OnLeave), this);
    g_signal_connect(area_, "size-allocate", G_CALLBACK(OnAllocate), this);
    // Key events are caught on the toplevel, whose handlers run before it passes events to its
    // focus widget. OnKey returns FALSE to let an event continue to a hosted control.
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window_, "key-release-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(OnFocus), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(OnFocus), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(OnWindowState), this);
    g_signal_connect(window_, "realize", G_CALLBACK(OnRealize), this);

    // A multi-context follows the input method the user selects. It sees keys only through
    // gtk_im_context_filter_keypress in OnKey. preedit-end goes to the same handler, so the host
    // sees the composition cleared.
    im_ = gtk_im_multicontext_new();
    g_signal_connect(im_, "commit", G_CALLBACK(OnCommit), this);
    g_signal_connect(im_, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
    g_signal_connect(im_, "preedit-end", G_CALLBACK(OnPreeditChanged), this);

    // Sizing comes before the first move and show, so the window maps at its requested size.
    // show_all reveals the overlay, area and fixed, while the window itself stays hidden until
    // Show.
    pos_ = p.rect.GetPosition();
    size_ = p.rect.GetSize();
    ApplySize();
    gtk_window_move(GTK_WINDOW(window_), pos_.x, pos_.y);
    gtk_widget_show_all(overlay_);
    if (p.style & WindowStyle::Visible)
        Show(true, true);
}

GtkNativeWindow::~GtkNativeWindow()
{
    *alive_ = false;
    // The alive flag has already gone false, so host callbacks still on the stack stop touching
    // this object. The keymap watch and hover timeout are stopped so neither calls into freed
    // memory, and any pointer grab is released.
    keymap_.reset();
    StopHover();
    if (grabbed_)
        SetCapture(false);
    // Handlers are disconnected before the context and the window are released, so signals emitted
    // during destruction do not reach a half-destroyed object. Destroying window_ also destroys
    // the overlay, area and fixed.
    if (im_) {
        g_signal_handlers_disconnect_matched(im_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        gtk_im_context_set_client_window(im_, nullptr);
        g_object_unref(im_);
    }
    if (window_) {
        g_signal_handlers_disconnect_matched(area_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        g_signal_handlers_disconnect_matched(window_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        gtk_widget_destroy(window_);
    }
}

// A resizable window requests only 1 x 1 for its area, so the user can shrink it down to the
// geometry minimum. A fixed window pins the area at the client size, so it cannot get smaller.
// Both then set the default and current size, with 0 clamped to 1.
void GtkNativeWindow::ApplySize()
{
    int w = std::max(1, size_.width), h = std::max(1, size_.height);
    if (resizable_)
        gtk_widget_set_size_request(area_, 1, 1);
    else
        gtk_widget_set_size_request(area_, w, h);
    gtk_window_set_default_size(GTK_WINDOW(window_), w, h);
    gtk_window_resize(GTK_WINDOW(window_), w, h);
}

// Only a realized X11 window has a handle. Under other backends, or before realize, the result is
// 0.
NativeWindowHandle GtkNativeWindow::GetHandle() const
{
#ifdef GDK_WINDOWING_X11
    GdkWindow* w = gtk_widget_get_window(window_);
    if (w && GDK_IS_X11_WINDOW(w))
        return static_cast<NativeWindowHandle>(gdk_x11_window_get_xid(w));
#endif
    return 0;
}

void GtkNativeWindow::OnRealize(GtkWidget*, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    // The input method needs a GdkWindow, which exists only from realize on.
    gtk_im_context_set_client_window(self->im_, gtk_widget_get_window(self->window_));
    // A key down now that did not go down here went down elsewhere, whichever
    // window the server tells it for.
    if (!self->keymap_)
        self->keymap_ = std::make_unique<platform::KeymapWatch>(self->window_, [self](const platform::KeyCodes& down) {
            // keysLeftHeld_ keeps only keys that are still down, so a key released while away no
            // longer counts as held here.
            for (size_t i = 0; i < sizeof down.bits; ++i) {
                self->keysElsewhere_.bits[i] = down.bits[i] & static_cast<unsigned char>(~self->keysHere_.bits[i]);
                self->keysLeftHeld_.bits[i] &= down.bits[i];
            }
        });
#ifdef GDK_WINDOWING_X11
    // A native owner outside GTK (the game's main window) by its X11 id.
    GdkDisplay* display = gtk_widget_get_display(self->window_);
    // The foreign GdkWindow is needed only long enough to set the transient hint, so its reference
    // is dropped right after.
    if (self->ownerHandle_ && GDK_IS_X11_DISPLAY(display)) {
        GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, self->ownerHandle_);
        if (foreign) {
            gdk_window_set_transient_for(gtk_widget_get_window(self->window_), foreign);
            g_object_unref(foreign);
        }
    }
#else
    (void)self;
#endif
}

void GtkNativeWindow::GrabFocus()
{
    // Focus moves to the drawing area first. Only if the toplevel lacks the keyboard is the window
    // manager asked to activate it, stamped with the user's last action time.
    gtk_widget_grab_focus(area_);
    if (!focused_) {
        if (GdkWindow* w = gtk_widget_get_window(window_))
            gdk_window_focus(w, UserTime());
    }
}

void GtkNativeWindow::SetCapture(bool capture)
{
    // The grab goes on the drawing area's GdkWindow, so pointer events keep arriving there while a
    // button is held outside. A second capture while grabbed, or a release without a grab, does
    // nothing. grabbed_ records only a successful grab.
    GdkWindow* w = gtk_widget_get_window(area_);
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
    if (!seat)
        return;
    if (capture && w && !grabbed_) {
        grabbed_ = gdk_seat_grab(seat, w, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr,
                                 nullptr) == GDK_GRAB_SUCCESS;
    } else if (!capture && grabbed_) {
        gdk_seat_ungrab(seat);
        grabbed_ = false;
    }
}

void GtkNativeWindow::Invalidate(const Rect& area)
{
    // Empty or negative rectangles queue nothing. The queued area becomes the clip that OnDraw
    // reads back.
    if (area.width > 0 && area.height > 0)
        gtk_widget_queue_draw_area(area_, area.x, area.y, area.width, area.height);
}

void GtkNativeWindow::SetGeometry(const Rect& rect, bool clientArea)
{
    // With clientArea, the rectangle is the client area and the outer position is shifted out by
    // the frame. Otherwise the frames are subtracted from the size. Example: frames 2, 30, 2, 2
    // and outer (100, 100, 404, 432) give a 400 x 400 client at outer (100, 100).
    Size client = clientArea ? rect.GetSize()
                             : Size(std::max(0, rect.width - frameLeft_ - frameRight_),
                                    std::max(0, rect.height - frameTop_ - frameBottom_));
    Point outer = clientArea ? Point(rect.x - frameLeft_, rect.y - frameTop_) : rect.GetPosition();
    pos_ = outer;
    gtk_window_move(GTK_WINDOW(window_), outer.x, outer.y);
    // The host is told only when the client size changes. A pure move is not reported here.
    if (client != size_) {
        size_ = client;
        ApplySize();
        // The host learns the new size at once, as it would on the desktop.
        auto alive = alive_;
        events_->NativeSize(size_.width, size_.height, state_);
        if (!*alive)
            return;
    }
}

void GtkNativeWindow::Show(bool visible, bool activate)
{
    if (!visible) {
        gtk_widget_hide(window_);
        return;
    }
    GdkWindow* w = gtk_widget_get_window(window_);
    // Activation stamps the user's last action time. A show without activation uses
    // GDK_CURRENT_TIME, which the X11 step below does not stamp.
    const guint32 time = activate ? UserTime() : GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
    // A window manager that guards against focus stealing weighs a window
    // being mapped by its user time: stamp it with the action that asked for
    // it, or it carries the last key GTK saw and may be left inactive.
    if (activate && time != GDK_CURRENT_TIME && w && GDK_IS_X11_WINDOW(w))
        gdk_x11_window_set_user_time(w, time);
#endif
    gtk_window_set_focus_on_map(GTK_WINDOW(window_), activate);
    gtk_window_move(GTK_WINDOW(window_), pos_.x, pos_.y);
    gtk_widget_show(window_);
    // A window hidden before its first placement finished keeps that place
    // on GTK's books and ignores moves made while hidden: place it ourselves.
    w = gtk_widget_get_window(window_);
    if (w)
        gdk_window_move(w, pos_.x, pos_.y);
    // Shown again, a window comes to the top of its owner's stack, as a
    // window brought back should; activation also gives it the keyboard.
    if (activate)
        gtk_window_present_with_time(GTK_WINDOW(window_), time);
    else if (w)
        gdk_window_raise(w);
}

namespace {
#ifdef GDK_WINDOWING_X11
// X server times wrap; the later of two is the one less than half a turn ahead.
bool TimeIsLater(guint32 a, guint32 b) { return static_cast<gint32>(a - b) > 0; }
#endif
} // namespace

// Reads _NET_WM_USER_TIME from the owner's X11 window as one 32-bit CARDINAL. GDK returns
// format-32 data as longs, so at least sizeof(gulong) bytes must come back; anything else leaves
// 0.
guint32 GtkNativeWindow::OwnerUserTime() const
{
    guint32 time = 0;
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gtk_widget_get_display(window_);
    if (!ownerHandle_ || !GDK_IS_X11_DISPLAY(display))
        return 0;
    // The owner may be gone by now: its errors are ours to ignore.
    gdk_x11_display_error_trap_push(display);
    if (GdkWindow* owner = gdk_x11_window_foreign_new_for_display(display, ownerHandle_)) {
        GdkAtom type = GDK_NONE;
        gint format = 0, length = 0;
        guchar* data = nullptr;
        if (gdk_property_get(owner, gdk_atom_intern_static_string("_NET_WM_USER_TIME"),
                             gdk_atom_intern_static_string("CARDINAL"), 0, 1, FALSE, &type, &format, &length,
                             &data) &&
            data && format == 32 && length >= static_cast<gint>(sizeof(gulong)))
            time = static_cast<guint32>(*reinterpret_cast<gulong*>(data));
        g_free(data);
        g_object_unref(owner);
    }
    gdk_x11_display_error_trap_pop_ignored(display);
#endif
    return time;
}

guint32 GtkNativeWindow::UserTime() const
{
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gtk_widget_get_display(window_);
    if (!GDK_IS_X11_DISPLAY(display))
        return GDK_CURRENT_TIME;
    // The player's latest press: one GTK saw, or one on the game's own window,
    // which GTK never sees but which stamps its user time on that window. A
    // request made on the player's behalf carries that time, as the window
    // manager expects; "now" would tell it the player acted later than he did.
    guint32 time = gdk_x11_display_get_user_time(display);
    const guint32 owner = OwnerUserTime();
    // The owner's time wins only when it is later by the wrapping comparison. With time 0xFFFFFFF0
    // and owner 5, 5 - 0xFFFFFFF0 is 21 as a signed difference, so 5 counts as later.
    if (owner && (!time || TimeIsLater(owner, time)))
        time = owner;
    if (time)
        return time;
    // Nothing pressed yet: the server's time is now.
    GdkWindow* w = gtk_widget_get_window(window_);
    if (w && GDK_IS_X11_WINDOW(w))
        return gdk_x11_get_server_time(w);
#endif
    return GDK_CURRENT_TIME;
}

void GtkNativeWindow::BringToTop()
{
    if (GdkWindow* w = gtk_widget_get_window(window_))
        gdk_window_raise(w);
}

void GtkNativeWindow::SetCursor(int code)
{
    // A repeated code is skipped, so motion does not keep rebuilding the cursor. cursor_ is set
    // only once the area's GdkWindow exists, so a call made before realize is applied when it
    // comes again.
    if (code == cursor_ || code < 0 || code >= static_cast<int>(sizeof CursorNames / sizeof CursorNames[0]))
        return;
    GdkWindow* w = gtk_widget_get_window(area_);
    if (!w)
        return;
    cursor_ = code;
    // A name the theme lacks gives a null cursor, which makes the window use its parent's cursor.
    GdkCursor* c = gdk_cursor_new_from_name(gtk_widget_get_display(area_), CursorNames[code]);
    gdk_window_set_cursor(w, c);
    if (c)
        g_object_unref(c);
}

void GtkNativeWindow::Blit(XGraphics& backBuffer, const Rect& area)
{
    // Outside a paint there is no context to draw on, so the area is queued instead. The resulting
    // OnDraw calls NativePaint, during which drawCr_ is set.
    if (!drawCr_) {
        Invalidate(area);
        return;
    }
    cairo_surface_t* s = backBuffer.GetSurface();
    if (!s)
        return;
    // The clip limits the copy to the area, and SOURCE replaces pixels instead of blending. The
    // back buffer sits at (0, 0), so its coordinates are client coordinates. save and restore
    // leave GTK's context as it was.
    cairo_save(drawCr_);
    cairo_rectangle(drawCr_, area.x, area.y, area.width, area.height);
    cairo_clip(drawCr_);
    cairo_set_operator(drawCr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(drawCr_, s, 0, 0);
    cairo_paint(drawCr_);
    cairo_restore(drawCr_);
}

void GtkNativeWindow::SetShape(const Region* region)
{
    // A null region removes any shape, making the window rectangular again. Otherwise the region's
    // rectangles are unioned into one cairo region for the shape.
    if (!region) {
        gtk_widget_shape_combine_region(window_, nullptr);
        return;
    }
    cairo_region_t* r = cairo_region_create();
    for (const Rect& rect : region->ToRects()) {
        cairo_rectangle_int_t c{rect.x, rect.y, rect.width, rect.height};
        cairo_region_union_rectangle(r, &c);
    }
    gtk_widget_shape_combine_region(window_, r);
    cairo_region_destroy(r);
}

bool GtkNativeWindow::SetIcon(const std::string& file)
{
    // On failure, the GError message goes to the trace and the error is freed.
    GError* error = nullptr;
    // GTK scales the one picture to every size the desktop asks for.
    if (gtk_window_set_icon_from_file(GTK_WINDOW(window_), file.c_str(), &error))
        return true;
    Trace("wui: no icon from " + file + ": " + (error ? error->message : ""));
    if (error)
        g_error_free(error);
    return false;
}

// The position is relative to the drawing area's GdkWindow, which makes it client coordinates.
// Before realize the result is (0, 0).
Point GtkNativeWindow::GetPointerPosition() const
{
    GdkWindow* w = gtk_widget_get_window(area_);
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(area_));
    if (!w || !seat)
        return Point();
    int x = 0, y = 0;
    gdk_window_get_device_position(w, gdk_seat_get_pointer(seat), &x, &y, nullptr);
    return Point(x, y);
}

// Uses the monitor holding the window, else the primary, else the first. With no monitor at all it
// returns 0, 0, 1920, 1080. The work area leaves out the panels the desktop reserves.
Rect GtkNativeWindow::GetWorkArea() const
{
    GdkDisplay* d = gtk_widget_get_display(window_);
    GdkWindow* w = gtk_widget_get_window(window_);
    GdkMonitor* m = d && w ? gdk_display_get_monitor_at_window(d, w) : nullptr;
    if (!m && d)
        m = gdk_display_get_primary_monitor(d);
    if (!m && d)
        m = gdk_display_get_monitor(d, 0);
    if (!m)
        return Rect(0, 0, 1920, 1080);
    GdkRectangle a;
    gdk_monitor_get_workarea(m, &a);
    return Rect(a.x, a.y, a.width, a.height);
}

// Client coordinates become screen coordinates through the frame offsets cached by OnConfigure.
void GtkNativeWindow::WarpPointer(const Point& client)
{
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(area_));
    if (!seat)
        return;
    Point s = ClientToScreen(client);
    gdk_device_warp(gdk_seat_get_pointer(seat), gtk_widget_get_screen(area_), s.x, s.y);
}

// Removing the source and zeroing its id together keeps hoverSource_ at 0 exactly when no timeout
// is pending.
void GtkNativeWindow::StopHover()
{
    if (hoverSource_) {
        g_source_remove(hoverSource_);
        hoverSource_ = 0;
    }
}

// The timeout clears its own id before calling the host. Returning G_SOURCE_REMOVE ends the
// source, so StopHover must not remove it again.
gboolean GtkNativeWindow::OnHoverTimeout(gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    self->hoverSource_ = 0;
    self->events_->NativeHover(self->lastPointer_);
    return G_SOURCE_REMOVE;
}

// The clip extents are doubles. A fractional width is rounded up: extents from 10 to 29.5 give x
// 10 and width int(19.5 + 0.999) = 20.
gboolean GtkNativeWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    Rect area(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1 + 0.999),
              static_cast<int>(y2 - y1 + 0.999));
    // drawCr_ is valid only during this callback. It is cleared afterwards unless the host
    // destroyed the window during the paint. Returning TRUE stops other draw handlers.
    auto alive = self->alive_;
    self->drawCr_ = cr;
    self->events_->NativePaint(area);
    if (*alive)
        self->drawCr_ = nullptr;
    return TRUE;
}

gboolean GtkNativeWindow::OnButton(GtkWidget*, GdkEventButton* e, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE)
        return TRUE;  // double and triple presses are recognised by the host
    int id;
    // Buttons 1, 2 and 3 are left, middle and right, and 8 and 9 are the side buttons. Any other
    // button is swallowed without reaching the host.
    switch (e->button) {
    case 1: id = MouseLeft; break;
    case 2: id = MouseMiddle; break;
    case 3: id = MouseRight; break;
    case 8: id = MouseExtra1; break;
    case 9: id = MouseExtra2; break;
    default: return TRUE;
    }
    // Coordinates are truncated to whole pixels of the drawing area, and the event's server time
    // goes with them.
    self->events_->NativeButton(id, e->type == GDK_BUTTON_PRESS,
                                Point(static_cast<int>(e->x), static_cast<int>(e->y)), e->time, Mods(e->state));
    return TRUE;
}

gboolean GtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    // Each motion records the pointer and restarts the hover timer before reporting the move. The
    // hover therefore reports the last position after HoverDelayMs of stillness.
    self->lastPointer_ = Point(static_cast<int>(e->x), static_cast<int>(e->y));
    self->StopHover();
    self->hoverSource_ = g_timeout_add(HoverDelayMs, &OnHoverTimeout, self);
    self->events_->NativeMotion(self->lastPointer_, Mods(e->state));
    return TRUE;
}

gboolean GtkNativeWindow::OnScroll(GtkWidget*, GdkEventScroll* e, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    // Only vertical scrolling reaches the host, as one step up or down. A smooth event uses only
    // the sign of delta_y, so it reports one step whatever its size.
    bool up;
    if (e->direction == GDK_SCROLL_UP)
        up = true;
    else if (e->direction == GDK_SCROLL_DOWN)
        up = false;
    else if (e->direction == GDK_SCROLL_SMOOTH)
        up = e->delta_y < 0;
    else
        return TRUE;
    self->events_->NativeWheel(up, Mods(e->state));
    return TRUE;
}

gboolean GtkNativeWindow::OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    // Crossings caused by grabs and ungrabs, such as SetCapture's, are not the pointer leaving, so
    // hover and leave are untouched. Returning FALSE lets other handlers see the event.
    if (e->mode != GDK_CROSSING_NORMAL)
        return FALSE;
    self->StopHover();
    self->events_->NativeLeave();
    return FALSE;
}

// The keyboard belongs to a hosted control when the window's focus widget sits anywhere inside the
// GtkFixed.
bool GtkNativeWindow::ControlHasKeyboard() const
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_));
    return focus && fixed_ && gtk_widget_is_ancestor(focus, fixed_);
}

// A press of a key marked as held elsewhere is an autorepeat of a hold begun in another window, so
// it is dropped. Its release clears the mark and is dropped too, unless the key was down here when
// this window lost the keyboard. Any other key just updates keysHere_.
bool GtkNativeWindow::HeldElsewhere(const GdkEventKey* e)
{
    const guint16 code = e->hardware_keycode;
    const bool down = e->type == GDK_KEY_PRESS;
    if (keysElsewhere_.Has(code)) {
        if (down)
            return true;
        keysElsewhere_.Set(code, false);
        // The toolkit saw it go down here: its release is the toolkit's.
        const bool wentDownHere = keysLeftHeld_.Has(code);
        keysLeftHeld_.Set(code, false);
        return !wentDownHere;
    }
    keysHere_.Set(code, down);
    return false;
}

gboolean GtkNativeWindow::OnKey(GtkWidget*, GdkEventKey* e, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    // Keys typed into a page are the page's.
    if (self->ControlHasKeyboard())
        return FALSE;
    // A key held in another window as this one took the keyboard (Space
    // firing at the table as the chat window opens) types nothing here.
    if (self->HeldElsewhere(e))
        return TRUE;
    bool down = e->type == GDK_KEY_PRESS;
    int vk = VirtualKey(e->keyval);
    gunichar c = gdk_keyval_to_unicode(e->keyval);
    std::string text;
    if (c) {
        char buf[8];
        int n = g_unichar_to_utf8(c, buf);
        text.assign(buf, static_cast<size_t>(n));
    }
    KeyModifiers mods = Mods(e->state);
    // Packs the hardware keycode minus 8 into bits 16 and up, with 1 in the low bits. Keycode 38
    // gives (30 << 16) | 1 = 0x1E0001; keycodes of 8 or less give 0 there.
    int raw = ((e->hardware_keycode > 8 ? e->hardware_keycode - 8 : 0) << 16) | 1;
    // The host's key handler may close this window. If it does, nothing after the call runs.
    auto alive = self->alive_;
    self->events_->NativeKey(down, vk, text, mods, raw);
    if (!*alive)
        return TRUE;
    // The characters follow their key press, as text input expects; the input
    // method composes them (OnCommit) or the key gives its own.
    self->keyChar_ = down ? c : 0;
    self->keyMods_ = mods;
    // Ctrl and Alt chords skip the input method and type no character, which leaves them as
    // shortcuts. A key the input method takes yields its text through OnCommit instead.
    if (!mods.ctrl && !mods.alt && gtk_im_context_filter_keypress(self->im_, e))
        return TRUE;
    if (down && c && !mods.ctrl && !mods.alt)
        self->events_->NativeChar(static_cast<int>(c), text, false, mods);
    return TRUE;
}

void GtkNativeWindow::OnCommit(GtkIMContext*, gchar* text, gpointer data)
{
    // Example: typing 'a' commits "a", which equals keyChar_, so it is a plain character. A dead
    // acute then 'e' commits "é", which differs from 'e'. A commit longer than one character is
    // all input-method characters.
    auto* self = static_cast<GtkNativeWindow*>(data);
    if (!text || !g_utf8_validate(text, -1, nullptr))
        return;
    // A key's own character is a plain character; anything composed is an
    // input-method character.
    bool single = g_utf8_strlen(text, -1) == 1;
    // Each character is sent on its own with the last key's modifiers. The loop stops if the host
    // closed the window.
    auto alive = self->alive_;
    for (const gchar* p = text; *p; p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        char buf[8];
        int n = g_unichar_to_utf8(c, buf);
        bool ime = !(single && c == self->keyChar_);
        self->events_->NativeChar(static_cast<int>(c), std::string(buf, static_cast<size_t>(n)), ime, self->keyMods_);
        if (!*alive)
            return;
    }
}

// Also runs on preedit-end, so the host always gets the current composition, including an empty
// one. Invalid UTF-8 is passed on as empty.
void GtkNativeWindow::OnPreeditChanged(GtkIMContext* im, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    gchar* text = nullptr;
    gint cursor = 0;
    gtk_im_context_get_preedit_string(im, &text, nullptr, &cursor);
    std::string composed = text && g_utf8_validate(text, -1, nullptr) ? text : "";
    g_free(text);
    self->events_->NativePreedit(composed, cursor);
}

gboolean GtkNativeWindow::OnFocus(GtkWidget*, GdkEventFocus* e, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    // A repeated focus event in the same direction is ignored, so the host sees each change once.
    // The input method follows focus, so it composes only while this window has the keyboard.
    bool in = e->in != 0;
    if (in == self->focused_)
        return FALSE;
    self->focused_ = in;
    if (in) {
        gtk_im_context_focus_in(self->im_);
    } else {
        gtk_im_context_focus_out(self->im_);
        // What is down here now is let go where the keyboard has gone,
        // unseen: a later hold of it there is not this window's.
        for (size_t i = 0; i < sizeof self->keysHere_.bits; ++i)
            self->keysLeftHeld_.bits[i] |= self->keysHere_.bits[i];
        self->keysHere_ = platform::KeyCodes();
    }
    self->events_->NativeFocus(in);
    return FALSE;
}

gboolean GtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    // The native window stays; the host decides whether to hide it.
    static_cast<GtkNativeWindow*>(data)->events_->NativeClose();
    return TRUE;
}

// The client origin minus the frame's corner gives the left and top frame widths. What the frame
// size has beyond the client gives right and bottom, floored at 0. Example: frame (100, 50, 404,
// 332), origin (102, 80) and client 400 x 300 give left 2, top 30, right 2 and bottom 2.
gboolean GtkNativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    GdkWindow* w = gtk_widget_get_window(self->window_);
    if (!w)
        return FALSE;
    GdkRectangle frame;
    gdk_window_get_frame_extents(w, &frame);
    int ox = 0, oy = 0;
    gdk_window_get_origin(w, &ox, &oy);
    self->pos_ = Point(frame.x, frame.y);
    self->frameLeft_ = ox - frame.x;
    self->frameTop_ = oy - frame.y;
    int cw = gdk_window_get_width(w), ch = gdk_window_get_height(w);
    self->frameRight_ = std::max(0, frame.width - cw - self->frameLeft_);
    self->frameBottom_ = std::max(0, frame.height - ch - self->frameTop_);
    return FALSE;
}

// Iconified wins over maximized, so a window that is both reports 1. Only a change of state is
// reported, together with the current client size.
gboolean GtkNativeWindow::OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    int state = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED)   ? 1
                : (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) ? 2
                                                                      : 0;
    if (state != self->state_) {
        self->state_ = state;
        self->events_->NativeSize(self->size_.width, self->size_.height, state);
    }
    return FALSE;
}

// An allocation equal to the current size changes nothing. A fixed-size window keeps the size it
// asked for even when it is allocated another.
void GtkNativeWindow::OnAllocate(GtkWidget*, GdkRectangle* a, gpointer data)
{
    auto* self = static_cast<GtkNativeWindow*>(data);
    Size s(a->width, a->height);
    if (!(s != self->size_))
        return;
    // Only a window the user may resize takes its size from the desktop.
    if (!self->resizable_)
        return;
    self->size_ = s;
    self->events_->NativeSize(s.width, s.height, self->state_);
}

// Creates host windows, answers screen and clipboard requests and runs GLib's default main context
// without blocking.
class GtkBackend : public NativeBackend {
public:
    std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowParams& params,
                                                     NativeWindowEvents* events) override
    {
        return std::make_unique<GtkNativeWindow>(params, events);
    }
    // The screen size is the far corner of the primary monitor, or of the first one. A monitor at
    // (1920, 0) of 1280 x 1024 gives 3200 x 1024; with no monitor the result is 1920 x 1080.
    Size GetScreenSize() const override
    {
        GdkDisplay* d = gdk_display_get_default();
        GdkMonitor* m = d ? gdk_display_get_primary_monitor(d) : nullptr;
        if (!m && d)
            m = gdk_display_get_monitor(d, 0);
        if (!m)
            return Size(1920, 1080);
        GdkRectangle g;
        gdk_monitor_get_geometry(m, &g);
        return Size(g.x + g.width, g.y + g.height);
    }
    void Pump() override
    {
        // Dispatches pending events without blocking, at most KeepAlive::MaxNativeIterations per
        // call, so a flood of events cannot keep the caller in here.
        for (int i = 0; i < KeepAlive::MaxNativeIterations && g_main_context_iteration(nullptr, FALSE); ++i) {
        }
    }
    // Wakes a main loop blocked on the default context; GLib allows this call from any thread.
    void WakeUp() override { g_main_context_wakeup(nullptr); }
    void RequestClipboardText(const std::function<void(const std::string&)>& done) override
    {
        // Asked without waiting: a nested main loop here would run paints and
        // closes in the middle of the caller's handling.
        auto* pending = new std::function<void(const std::string&)>(done);
        gtk_clipboard_request_text(
            gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
            [](GtkClipboard*, const gchar* text, gpointer data) {
                std::unique_ptr<std::function<void(const std::string&)>> f(
                    static_cast<std::function<void(const std::string&)>*>(data));
                (*f)(text ? std::string(text) : std::string());
            },
            pending);
    }
    void SetClipboardText(const std::string& text) override
    {
        // The text is passed with its byte length rather than relying on a terminator.
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(),
                               static_cast<gint>(text.size()));
    }
};

} // namespace

// Returns null when GTK cannot initialise. SealBeforeEverySubprocess is called only after GTK is
// up, and then the backend is handed out.
std::unique_ptr<NativeBackend> CreateGtkBackend()
{
    if (!gtk_init_check(nullptr, nullptr))
        return nullptr;
    SealBeforeEverySubprocess();
    return std::make_unique<GtkBackend>();
}

} // namespace wui
