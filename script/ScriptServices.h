#pragma once
#include <cstdint>
#include <functional>
#include <string>

class GameUser;
namespace clan {
class GUIComponent;
}

// What the script API reaches above the script host: the application (own
// user, room, version, message box, web windows, the desktop's browser,
// resource lists) and the main window's current view. The program installs
// its own at start; tests install fakes. An empty entry reads as "nothing
// there": no user, no view, nothing shown.
struct ScriptServices {
    std::function<GameUser*()> ownUser;
    std::function<uint32_t()> roomId;
    std::function<int()> gameVersion;
    // The application's modal message box with one OK button.
    std::function<void(const std::string&)> showMessage;
    // A toolkit web window; a zero width or height keeps its own size.
    std::function<void(const std::string& url, int width, int height)> openWebWindow;
    // Hands an http or https URL to the desktop's browser.
    std::function<void(const std::string& url)> openBrowser;
    std::function<void(const std::string& file)> addResourceFile;

    // The current view's component; null without a view.
    std::function<clan::GUIComponent*()> view;
    // The view's own operations; they need a view.
    std::function<void(const std::string& text, int seconds)> showMatchPrompt;
    std::function<int(uint8_t type, uint32_t value, const std::string& text)> systemMessage;
    std::function<void(const std::string& file, const std::string& parentId)> loadGuiScript;
};

// The program's services; by default only the browser is there.
ScriptServices& GetScriptServices();
// Replaces what GetScriptServices hands out (the program at start, tests).
void SetScriptServices(const ScriptServices& services);
