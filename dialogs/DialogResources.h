#pragma once
#include <functional>
#include <string>

#include "clan/Image.h"
#include "clan/Sprite.h"

// Where the dialog layers get their named pictures and their layout files:
// the program's resource manager and Resources folder, or a test's stand-ins.
struct DialogResources {
    std::function<clan::Image(const std::string&)> image;
    std::function<clan::Sprite(const std::string&)> sprite;
    // The folder layouts are read from; ends with "/".
    std::function<std::string()> resourcesDir;

    // An empty picture for a name that is not listed.
    clan::Image GetImage(const std::string& name) const;
    // The caller's own copy.
    clan::Sprite GetSprite(const std::string& name) const;
    std::string LayoutPath(const std::string& file) const;
};

// The program's own: ResManager2 and the start-up settings' Resources folder.
DialogResources& GetDialogResources();
// Replaces what GetDialogResources hands out (tests).
void SetDialogResources(const DialogResources& resources);
