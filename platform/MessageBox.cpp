#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
MessageBoxAnswerer g_answerer;

bool have_display() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

MessageBoxResult DefaultMessageBoxAnswer(MessageBoxButtons buttons) {
    return buttons == MessageBoxButtons::yes_no ? MessageBoxResult::yes : MessageBoxResult::ok;
}

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxAnswerer old = std::move(g_answerer);
    g_answerer = std::move(answerer);
    return old;
}

MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxButtons buttons) {
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        if (g_answerer) {
            MessageBoxAnswerer answerer = g_answerer;
            lock.unlock();
            return answerer(text, caption, buttons);
        }
    }
    const MessageBoxResult def = DefaultMessageBoxAnswer(buttons);
    if (!have_display()) {
        std::fprintf(stderr, "message box \"%s\": %s (answered %s)\n", caption.c_str(), text.c_str(),
                     def == MessageBoxResult::yes ? "yes" : "ok");
        return def;
    }
    SDL_MessageBoxButtonData data[2];
    int count = 0;
    switch (buttons) {
    case MessageBoxButtons::ok:
        data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                         int(MessageBoxResult::ok), "OK"};
        break;
    case MessageBoxButtons::ok_cancel:
        data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, int(MessageBoxResult::ok), "OK"};
        data[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, int(MessageBoxResult::cancel), "Cancel"};
        break;
    case MessageBoxButtons::yes_no:
        data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, int(MessageBoxResult::yes), "Yes"};
        data[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, int(MessageBoxResult::no), "No"};
        break;
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = count;
    box.buttons = data;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) {
        std::fprintf(stderr, "message box \"%s\": %s (no box: %s)\n", caption.c_str(), text.c_str(), SDL_GetError());
        return def;
    }
    return MessageBoxResult(pressed);
}

} // namespace platform
