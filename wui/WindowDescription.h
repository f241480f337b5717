/*
 * Describes how a top-level host window is to be made: a plain copyable value holding a title, a
 * rect, a set of style flags and optional owner or attach links. The constructor calls
 * SetDefaults, so a new description already carries the default title and position, and callers
 * change only what they need. WindowManager::CreateWindow takes its own copy and fills in the
 * owner host itself.
 */
#pragma once
#include <cstdint>
#include <string>

#include "wui/Rect.h"

namespace wui {

// Only pointed at, so a forward declaration is enough.
class HostWindow;

// A native window's id as the desktop knows it (an X11 window id under GTK).
using NativeWindowHandle = std::uintptr_t;

// How a top-level widget's host window is to be made.
class WindowDescription {
public:
    WindowDescription() { SetDefaults(); }
    WindowDescription(const WindowDescription&) = default;
    WindowDescription& operator=(const WindowDescription&) = default;
    // Virtual, so a derived description can be deleted through this type.
    virtual ~WindowDescription() = default;

    void SetDefaults();

    void SetTitle(const std::string& title) { title_ = title; }
    // Replaces origin and size together; the flag travels with the rect and is read back by
    // GetClientSizeFlag.
    void SetPosition(const Rect& rect, bool clientSize)
    {
        position_ = rect;
        clientSize_ = clientSize;
    }
    // Keeps the rect's current origin and changes only its width and height.
    void SetSize(const Size& size, bool clientSize)
    {
        position_.SetSize(size);
        clientSize_ = clientSize;
    }
    void SetSize(int width, int height, bool clientSize) { SetSize(Size(width, height), clientSize); }
    void SetDecorations(bool on) { decorations_ = on; }
    void ShowCaption(bool on) { showCaption_ = on; }
    void SetShowMinimizeButton(bool on) { showMinimize_ = on; }
    void SetShowMaximizeButton(bool on) { showMaximize_ = on; }
    void SetShowSysmenu(bool on) { showSysmenu_ = on; }
    void SetTopMost(bool on) { topMost_ = on; }
    void SetVisible(bool on) { visible_ = on; }
    void SetToolWindow(bool on) { toolWindow_ = on; }
    void SetDialogFrame(bool on) { dialogFrame_ = on; }
    void SetChildWindow(bool on) { childWindow_ = on; }
    void SetAllowResize(bool on) { allowResize_ = on; }
    void SetTransparent(bool on) { transparent_ = on; }
    void SetExtraFlag(bool on) { extraFlag_ = on; }
    void SetAttachWindow(NativeWindowHandle h) { attachWindow_ = h; }
    void SetOwnerWindow(NativeWindowHandle h) { ownerWindow_ = h; }
    // The host is only pointed at, never deleted here; WindowManager sets it from the owner's
    // entry, which is null when the owner has no host.
    void SetOwnerHost(HostWindow* host) { ownerHost_ = host; }

    const std::string& GetTitle() const { return title_; }
    const Rect& GetPosition() const { return position_; }
    Size GetSize() const { return position_.GetSize(); }
    bool GetClientSizeFlag() const { return clientSize_; }
    bool GetDecorations() const { return decorations_; }
    bool GetShowCaption() const { return showCaption_; }
    bool GetShowMinimizeButton() const { return showMinimize_; }
    bool GetShowMaximizeButton() const { return showMaximize_; }
    bool GetShowSysmenu() const { return showSysmenu_; }
    bool GetTopMost() const { return topMost_; }
    bool IsVisible() const { return visible_; }
    bool GetToolWindow() const { return toolWindow_; }
    bool GetDialogFrame() const { return dialogFrame_; }
    bool GetChildWindow() const { return childWindow_; }
    bool GetAllowResize() const { return allowResize_; }
    bool GetTransparent() const { return transparent_; }
    bool GetExtraFlag() const { return extraFlag_; }
    HostWindow* GetOwnerHost() const { return ownerHost_; }
    NativeWindowHandle GetAttachWindow() const { return attachWindow_; }
    NativeWindowHandle GetOwnerWindow() const { return ownerWindow_; }

private:
    std::string title_;
    Rect position_;
    bool clientSize_ = false;
    bool decorations_ = true;
    bool showCaption_ = true;
    bool showMinimize_ = true;
    bool showMaximize_ = true;
    bool showSysmenu_ = true;
    bool topMost_ = false;
    bool visible_ = true;
    bool toolWindow_ = false;
    bool dialogFrame_ = false;
    bool childWindow_ = false;
    bool allowResize_ = false;
    bool transparent_ = false;
    // Kept for callers that clear it; no window style depends on it.
    bool extraFlag_ = false;
    HostWindow* ownerHost_ = nullptr;
    NativeWindowHandle attachWindow_ = 0;
    NativeWindowHandle ownerWindow_ = 0;
};

} // namespace wui
