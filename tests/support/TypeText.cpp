// type_text TEXT: types a UTF-8 line into the X display in DISPLAY through
// XTest, as a keyboard would.
//
// A character that has a key of its own is typed with that key, with Shift
// where it sits on the shifted level. Every other character gets a spare
// keycode of its own, mapped before the first key goes down and kept until
// this program's input closes: a window reads a key's symbol from the keymap
// when it gets round to the key, so a mapping taken back before then turns
// the key into another character or none.
//
// Prints "typed" once every key has reached the server, then waits for its
// input to close, puts the spare keycodes back and exits. Exit status 0 when
// all went well, 1 when the display or the keys failed, 2 on bad arguments.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The code points of a UTF-8 string; false when it is not UTF-8.
bool Decode(const std::string& s, std::vector<uint32_t>& out)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size())
            return false;
        uint32_t cp = len == 1 ? c : c & (0x7f >> len);
        for (int k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t >> 6) != 2)
                return false;
            cp = (cp << 6) | (t & 0x3f);
        }
        static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        out.push_back(cp);
        i += len;
    }
    return true;
}

// The keysym a character is typed as; 0 for control characters other than
// the line end and the tab.
KeySym SymFor(uint32_t cp)
{
    if (cp == '\n')
        return XK_Return;
    if (cp == '\t')
        return XK_Tab;
    if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0))
        return 0;
    // Latin-1 keysyms are the code points; all others have the Unicode form.
    return cp <= 0xff ? cp : 0x01000000 | cp;
}

struct Key {
    KeyCode code = 0;
    bool shift = false;
};

class Keymap {
public:
    explicit Keymap(Display* d) : d_(d)
    {
        XDisplayKeycodes(d_, &min_, &max_);
        KeySym* syms = XGetKeyboardMapping(d_, KeyCode(min_), max_ - min_ + 1, &per_);
        if (syms) {
            syms_.assign(syms, syms + size_t(max_ - min_ + 1) * size_t(per_));
            XFree(syms);
        }
        // A keycode that a modifier uses is no spare one, even without symbols.
        if (XModifierKeymap* mods = XGetModifierMapping(d_)) {
            for (int i = 0; i < 8 * mods->max_keypermod; ++i)
                modifierKeys_.push_back(mods->modifiermap[i]);
            XFreeModifiermap(mods);
        }
    }
    ~Keymap()
    {
        // The spare keycodes go back to having no symbols.
        std::vector<KeySym> none(size_t(per_), NoSymbol);
        for (const auto& m : mapped_)
            XChangeKeyboardMapping(d_, m.second, per_, none.data(), 1);
        XSync(d_, False);
    }
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    bool Ok() const { return !syms_.empty() && per_ >= 2; }

    // The key that types `sym`: its own (unshifted first), or a spare one
    // mapped to it now; code 0 when there is no spare keycode left.
    Key For(KeySym sym)
    {
        for (const int level : {0, 1})
            for (int code = min_; code <= max_; ++code)
                if (At(code, level) == sym)
                    return {KeyCode(code), level == 1};
        const auto known = mapped_.find(sym);
        if (known != mapped_.end())
            return {known->second, false};
        for (int code = min_; code <= max_; ++code) {
            if (!Spare(code))
                continue;
            // Both levels, so that a Shift held by the player changes nothing.
            std::vector<KeySym> row(size_t(per_), NoSymbol);
            row[0] = row[1] = sym;
            XChangeKeyboardMapping(d_, code, per_, row.data(), 1);
            for (int level = 0; level < per_; ++level)
                At(code, level) = row[size_t(level)];
            mapped_[sym] = KeyCode(code);
            return {KeyCode(code), false};
        }
        return {};
    }

private:
    KeySym& At(int code, int level) { return syms_[size_t(code - min_) * size_t(per_) + size_t(level)]; }
    bool Spare(int code)
    {
        for (int level = 0; level < per_; ++level)
            if (At(code, level) != NoSymbol)
                return false;
        for (const KeyCode m : modifierKeys_)
            if (m == code)
                return false;
        return true;
    }

    Display* d_;
    int min_ = 0, max_ = 0, per_ = 0;
    std::vector<KeySym> syms_;
    std::vector<KeyCode> modifierKeys_;
    std::map<KeySym, KeyCode> mapped_;
};

int Type(Display* d, const std::vector<uint32_t>& text)
{
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "type_text: the display has no XTest\n");
        return 1;
    }
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    Keymap keymap(d);
    if (!keymap.Ok() || !shift) {
        std::fprintf(stderr, "type_text: the display's keymap cannot be read\n");
        return 1;
    }
    // Every key is found (and mapped) before the first goes down, so the
    // window has the whole keymap before it reads any of them.
    std::vector<Key> keys;
    for (const uint32_t cp : text) {
        const Key k = keymap.For(SymFor(cp));
        if (!k.code) {
            std::fprintf(stderr, "type_text: no key for U+%04X (too many distinct characters)\n", unsigned(cp));
            return 1;
        }
        keys.push_back(k);
    }
    XSync(d, False);
    for (const Key& k : keys) {
        if (k.shift)
            XTestFakeKeyEvent(d, shift, True, CurrentTime);
        XTestFakeKeyEvent(d, k.code, True, CurrentTime);
        XTestFakeKeyEvent(d, k.code, False, CurrentTime);
        if (k.shift)
            XTestFakeKeyEvent(d, shift, False, CurrentTime);
    }
    XSync(d, False);
    std::printf("typed\n");
    std::fflush(stdout);
    // Held until the caller has seen what it waited for (or is gone).
    char buf[256];
    while (read(0, buf, sizeof buf) > 0) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<uint32_t> text;
    if (argc != 2 || !Decode(argv[1], text)) {
        std::fprintf(stderr, "usage: type_text TEXT (UTF-8)\n");
        return 2;
    }
    for (const uint32_t cp : text)
        if (!SymFor(cp)) {
            std::fprintf(stderr, "type_text: U+%04X is no character a key types\n", unsigned(cp));
            return 2;
        }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "type_text: cannot open the display\n");
        return 1;
    }
    const int status = Type(d, text);
    XCloseDisplay(d);
    return status;
}
