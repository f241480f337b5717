#pragma once
#include <functional>

typedef struct _GtkWidget GtkWidget;

namespace platform {

// Keys by X key code, a bit each.
struct KeyCodes {
    unsigned char bits[32] = {};

    bool Has(unsigned code) const { return code < 256 && (bits[code / 8] >> (code % 8)) & 1; }
    void Set(unsigned code, bool down)
    {
        if (code >= 256)
            return;
        const unsigned char bit = static_cast<unsigned char>(1u << (code % 8));
        bits[code / 8] = static_cast<unsigned char>(down ? bits[code / 8] | bit : bits[code / 8] & ~bit);
    }
};

// The keys down on the whole keyboard now; none where the display is not X11.
KeyCodes KeysDownNow(GtkWidget* on);

// The X server tells the keys down on the whole keyboard as a window takes
// the keyboard (or the pointer), in order with the key events: this hands
// them to `told` for as long as it lives. The window is realized. The event
// names no window, so what another window of the display is told comes here
// too.
class KeymapWatch {
public:
    using Told = std::function<void(const KeyCodes& down)>;
    KeymapWatch(GtkWidget* window, Told told);
    ~KeymapWatch();
    KeymapWatch(const KeymapWatch&) = delete;
    KeymapWatch& operator=(const KeymapWatch&) = delete;

private:
    Told told_;
    bool filtering_ = false;
};

} // namespace platform
