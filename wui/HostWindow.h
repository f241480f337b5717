#pragma once
#include <memory>
#include <vector>

#include "wui/InputContext.h"
#include "wui/InputDevice.h"
#include "wui/NativeWindow.h"
#include "wui/Signals.h"
#include "wui/Widget.h"
#include "wui/WindowDescription.h"

namespace wui {

class Tooltip;
class XGraphics;

// Window style bits a description turns into; the native layer reads them.
namespace WindowStyle {
constexpr uint32_t Popup = 0x80000000u;
constexpr uint32_t Child = 0x40000000u;
constexpr uint32_t Visible = 0x10000000u;
constexpr uint32_t ClipSiblings = 0x04000000u;
constexpr uint32_t ClipChildren = 0x02000000u;
constexpr uint32_t Caption = 0x00C00000u;
constexpr uint32_t SysMenu = 0x00080000u;
constexpr uint32_t ThickFrame = 0x00040000u;
constexpr uint32_t MinimizeBox = 0x00020000u;
constexpr uint32_t MaximizeBox = 0x00010000u;
constexpr uint32_t DialogStyle = 0x96C80000u;
constexpr uint32_t ExToolWindow = 0x80u;
constexpr uint32_t ExLayered = 0x80000u;
constexpr uint32_t ExTopMost = 0x8u;
} // namespace WindowStyle

// Owns one native window: turns its events into queued input and signals,
// keeps the back buffer and the cursor.
class HostWindow : public NativeWindowEvents {
public:
    using BoolSignal = boost::signals2::signal<bool(), LastBool>;

    explicit HostWindow(const WindowDescription& description);
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    ~HostWindow() override;

    // Destroys a host. One whose events are being handled right now (a handler
    // closed its window) is hidden and unregistered at once and deleted when
    // the handling returns, so no handler runs on a dead host.
    static void Release(std::unique_ptr<HostWindow> host);

    static void ComputeStyles(const WindowDescription& d, uint32_t& style, uint32_t& exStyle);
    static Rect ComputeWindowRect(const WindowDescription& d, const Size& screen);

    Rect GetClientRect() const;
    Rect GetWindowRect() const;
    Point ClientToScreen(const Point& p) const;
    bool HasFocus() const;
    void SetCapture(bool capture);
    void Invalidate(const Rect& area);
    void SetGeometry(const Rect& rect, bool clientArea);
    void Enable(bool enable);
    void Show(bool visible, bool activate);
    void BringToTop();
    // Throws std::runtime_error "Unknown standard cursor type" outside 0..12.
    void SetStandardCursor(int code);
    Tooltip* GetTooltip();
    void Blit(const Rect& area);
    void SetCloseOnAltF4(bool on) { closeOnAltF4_ = on; }
    bool GetCloseOnAltF4() const { return closeOnAltF4_; }
    void ConnectInput(const std::function<void(const InputEvent&, const InputState&)>& handler);
    void SetShape(const Region* region);
    // False without a native window or when the file is no readable image.
    bool SetIcon(const std::string& file);

    // Close requests. Post queues one for the next pump step; Send handles it now.
    // A close nobody handles hides the window; the native window stays.
    bool PostClose();
    void SendClose();

    // Pump step: delivers this window's queued input, then a posted close.
    void ProcessQueued();

    XGraphics& GetBackBuffer() { return *backBuffer_; }
    KeyboardDevice& GetKeyboard() { return *keyboard_; }
    MouseDevice& GetMouse() { return *mouse_; }
    InputContext& GetInputContext() { return *inputContext_; }
    NativeWindow* GetNative() const { return native_.get(); }
    Point GetPointerPosition() const;
    Rect GetWorkArea() const;
    // Asks the desktop for the keyboard focus.
    void TakeFocus();
    void WarpPointer(const Point& client);
    uint32_t GetStyle() const { return style_; }
    uint32_t GetExStyle() const { return exStyle_; }
    int GetCursor() const { return cursor_; }

    // Every live host window, in creation order.
    static const std::vector<HostWindow*>& Registry();
    static bool IsRegistered(const HostWindow* host);

    boost::signals2::signal<void()> SigLostFocus;
    boost::signals2::signal<void()> SigGotFocus;
    boost::signals2::signal<void(int, int)> SigResize;
    boost::signals2::signal<void(const Rect&)> SigPaint;
    // Returns true when a handler dealt with the close.
    BoolSignal SigWindowClose;
    boost::signals2::signal<void()> SigWindowDestroy;
    boost::signals2::signal<void()> SigMinimized;
    boost::signals2::signal<void()> SigMaximized;

    // NativeWindowEvents.
    void NativeKey(bool down, int vk, const std::string& text, const KeyModifiers& mods, int raw) override;
    void NativeChar(int code, const std::string& text, bool ime, const KeyModifiers& mods) override;
    void NativePreedit(const std::string& text, int cursorChars) override;
    void NativeButton(int button, bool down, const Point& pos, uint32_t timeMs, const KeyModifiers& mods) override;
    void NativeWheel(bool up, const KeyModifiers& mods) override;
    void NativeMotion(const Point& pos, const KeyModifiers& mods) override;
    void NativeHover(const Point& pos) override;
    void NativeLeave() override;
    void NativeFocus(bool in) override;
    void NativeSize(int width, int height, int state) override;
    void NativePaint(const Rect& area) override;
    void NativeClose() override;
    void NativeDestroyed() override;

    static constexpr uint32_t DoubleClickMs = 500;
    static constexpr int DoubleClickDistance = 4;
    static constexpr int MaxClientSide = 8192;

private:
    void Create(const WindowDescription& d);
    void Send(InputDevice& device, InputEvent e, const KeyModifiers* mods);

    std::unique_ptr<NativeWindow> native_;
    bool ownsWindow_ = true;
    int cursor_ = -1;
    bool closeOnAltF4_ = true;
    std::unique_ptr<KeyboardDevice> keyboard_;
    std::unique_ptr<MouseDevice> mouse_;
    Point lastPointerPosition_;
    std::unique_ptr<InputContext> inputContext_;
    std::unique_ptr<XGraphics> backBuffer_;
    Size minimumSize_{0, 0};
    Size maximumSize_{65535, 65535};
    WidgetRef tooltip_;
    uint32_t style_ = 0;
    uint32_t exStyle_ = 0;
    bool closePosted_ = false;
    bool painting_ = false;
    int sizeState_ = 0;
    int lastPressButton_ = -1;
    uint32_t lastPressTime_ = 0;
    Point lastPressPosition_;
    int busy_ = 0;
    bool retired_ = false;
    friend class HostBusy;
};

} // namespace wui
