#pragma once
#include "clan/Callback.h"
#include "clan/GUIMessage.h"
#include "clan/GUITheme.h"
#include "clan/InputEvent.h"
#include <memory>
#include <string>
#include <vector>

namespace clan {

class Canvas;
class DisplayWindow;
class GUIComponent;

// Owns nothing of the tree; roots register themselves. Routes input, keeps
// focus, capture and the pointer's hover, runs timers and paints.
class GUIManager {
public:
    // On a window: process_messages pumps its events and paints into it.
    GUIManager(DisplayWindow& window, const std::string& theme_dir);
    // Headless: paints into the given canvas; input comes from deliver_input.
    explicit GUIManager(Canvas& canvas, const std::string& theme_dir = std::string());
    ~GUIManager(); // the components stay, without a manager
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    Canvas& get_canvas() const;
    DisplayWindow* get_window() const;
    const GUITheme& get_theme() const;
    void set_theme(const GUITheme& theme);

    // One frame of the main loop: process_input, then process_frame.
    void process_messages(int timeout_ms);
    // The window's events, waiting at most timeout_ms for the first.
    void process_input(int timeout_ms);
    // Due timers, then a repaint when something asked for one.
    void process_frame();
    // Clears, renders and presents the window, asked or not; no timers.
    void paint();
    // Paints every visible root into the canvas (no clear, no present).
    void render();
    bool needs_repaint() const;

    // Routes an input event whose position is in window pixels.
    void deliver_input(const InputEvent& event);
    // Sends a message to one component, then up its parents while not consumed.
    void deliver_message(GUIMessage& msg);

    GUIComponent* get_focus_component() const;
    void set_focus_component(GUIComponent* component);
    GUIComponent* get_capture_component() const;
    void set_capture_component(GUIComponent* component, bool capture);
    GUIComponent* get_hot_component() const; // under the pointer
    // Where tablet proximity events go while set, whatever holds the mouse.
    GUIComponent* get_proximity_capture_component() const;
    void set_proximity_capture_component(GUIComponent* component, bool capture);
    // The active top-level component: the first one added, then the last
    // shown with activation or holding the focus; when it goes, the topmost
    // visible one left. An owned one (a menu) activates its owner's instead.
    GUIComponent* get_active_root() const;
    void set_active_root(GUIComponent* root);

    // Sees every routed message before its target; returning true drops it.
    Callback<bool(GUIMessage&)>& func_filter_message();

    const std::vector<GUIComponent*>& get_roots() const;

    // Used by GUIComponent.
    void add_root(GUIComponent* root);
    void remove_component(GUIComponent* component); // forget every link to it
    void root_hidden(GUIComponent* root);             // passes the activation on
    void mark_dirty();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace clan
