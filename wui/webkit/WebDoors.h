#pragma once
// Every way a page could open native UI, take input from outside itself, ask
// the player anything or reach outside its dialog is decided in one table
// (WebDoors.cpp); the engine applies it to its context, its settings, its
// pages' scripts and each view, and nothing else decides a door.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

namespace wui {

struct Door;

// What a view's doors need of the engine that holds the view.
class DoorHost {
public:
    virtual ~DoorHost() = default;
    // The page's process is gone: the view shows nothing of it any more.
    virtual void PageLost() = 0;
};

// Once for the context all views share.
void ApplyContextDoors(WebKitWebContext* context);
// Before the view is made, on its settings and its content manager; our own
// scripts run in the script world named.
void ApplySettingDoors(WebKitSettings* settings);
void ApplyContentDoors(WebKitUserContentManager* content, const char* world);
// One of our scripts, run at each document's start in the frames and the
// script world named.
void AddScript(WebKitUserContentManager* content, const char* source, WebKitUserContentInjectedFrames frames,
               const char* world);

// The doors of one view, from its making until this goes.
class ViewDoors {
public:
    ViewDoors(GtkWidget* view, DoorHost& host);
    ~ViewDoors();
    ViewDoors(const ViewDoors&) = delete;
    ViewDoors& operator=(const ViewDoors&) = delete;

    // What a door's handler is given: which door, and for whom.
    struct Watch {
        const Door* door = nullptr;
        DoorHost* host = nullptr;
        bool logged = false;
        gulong handler = 0;
    };

private:
    GtkWidget* view_;
    std::unique_ptr<Watch[]> watches_;
    size_t count_ = 0;
};

} // namespace wui
