#include "platform/MessageBox.h"

#include "platform/KeymapWatch.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

namespace {

std::mutex g_mutex;
MessageBoxAnswerer g_answerer;
ModalBoxWatch g_watch;
std::string g_title;

std::string ProgramTitle() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_title;
}

bool have_display() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Windows ends the help text's lines with "\n\r"; pango would draw the
// stray carriage returns as empty lines.
std::string OneNewlinePerLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            const bool pairedWithNewline = (i > 0 && text[i - 1] == '\n') || (i + 1 < text.size() && text[i + 1] == '\n');
            if (!pairedWithNewline) out += '\n';
            continue;
        }
        out += c;
    }
    return out;
}

struct Button {
    const char* label;  // "_N" names the key N
    MessageBoxResult result;
};

// The key a button's label names, upper case; 0 where it names none.
guint LabelKey(const Button& b) {
    const char* mark = std::strchr(b.label, '_');
    return mark && mark[1] ? gdk_keyval_to_upper(gdk_unicode_to_keyval(static_cast<guchar>(mark[1]))) : 0;
}

// The box's keyboard. A key belongs to where it went down: one held when the
// box opened (the player's Space at the table) presses nothing here, by its
// repeats or its release. Escape and the buttons' letters answer when they
// are let go, so their release does not reach the window below either. A
// held key let go before the box had the keyboard is let go here too: its
// next press is the box's.
struct BoxKeys {
    GtkDialog* box;
    const std::vector<Button>* row;
    KeyCodes before;
    guint16 pressed = 0;  // an answering key pressed here
    MessageBoxResult answer = MessageBoxResult::ok;
};

gboolean OnBoxKey(GtkWidget*, GdkEventKey* e, gpointer data) {
    BoxKeys& k = *static_cast<BoxKeys*>(data);
    const guint16 code = e->hardware_keycode;
    if (k.before.Has(code)) {
        if (e->type == GDK_KEY_RELEASE) {
            k.before.Set(code, false);
            std::fprintf(stderr, "message box: a key held since before it opened was let go; it answered nothing\n");
        }
        return TRUE;
    }
    if (e->type == GDK_KEY_RELEASE) {
        if (!k.pressed || code != k.pressed) return FALSE;
        gtk_dialog_response(k.box, static_cast<gint>(k.answer));
        return TRUE;
    }
    if (e->state & (GDK_CONTROL_MASK | GDK_SUPER_MASK)) return FALSE;
    const guint key = gdk_keyval_to_upper(e->keyval);
    if (key == GDK_KEY_Escape) {
        k.pressed = code;
        k.answer = k.row->back().result;
        return TRUE;
    }
    for (const Button& b : *k.row)
        if (const guint named = LabelKey(b); named && key == named) {
            k.pressed = code;
            k.answer = b.result;
            return TRUE;
        }
    return FALSE;
}

// A window manager that guards against focus stealing maps a window without
// the keyboard when it seems older than the player's last press, which went
// to the game's window GTK never sees. A modal box is the answer to just that
// press: stamp it with the server's time now.
void TakeTheKeyboardOnMap(GtkWidget* box) {
    gtk_widget_realize(box);
#ifdef GDK_WINDOWING_X11
    GdkWindow* w = gtk_widget_get_window(box);
    if (w && GDK_IS_X11_WINDOW(w)) gdk_x11_window_set_user_time(w, gdk_x11_get_server_time(w));
#endif
    gtk_window_set_focus_on_map(GTK_WINDOW(box), TRUE);
}

// The box is modal to the window it stops, which no toolkit of ours runs
// while it is up: a click there would take the keyboard from the box, and
// the keys would wait unread in that window. A window manager gives a
// modal box the keyboard instead.
void ModalTo(GtkWidget* box, uint64_t owner) {
#ifdef GDK_WINDOWING_X11
    GdkWindow* w = gtk_widget_get_window(box);
    if (!owner || !w || !GDK_IS_X11_WINDOW(w)) return;
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(gdk_window_get_display(w), Window(owner));
    if (!foreign) return;
    gdk_window_set_transient_for(w, foreign);
    g_object_unref(foreign);
#else
    (void)box;
    (void)owner;
#endif
}

// GTK draws the box: pango has the CJK glyphs that SDL's X11 box lacks.
bool ShowGtkMessageBox(const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                       uint64_t owner, MessageBoxResult& answer, std::string& why) {
    if (!gtk_init_check(nullptr, nullptr)) {
        why = "GTK cannot open the display";
        return false;
    }
    gchar* body = g_utf8_make_valid(OneNewlinePerLine(text).c_str(), -1);
    gchar* title = g_utf8_make_valid((caption.empty() ? ProgramTitle() : caption).c_str(), -1);
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", body);
    gtk_window_set_title(GTK_WINDOW(box), title);
    g_free(body);
    g_free(title);
    // The button texts of a Chinese Windows box; Enter takes the first, Escape the last.
    std::vector<Button> row;
    switch (buttons) {
    case MessageBoxButtons::ok:
        row = {{"确定", MessageBoxResult::ok}};
        break;
    case MessageBoxButtons::ok_cancel:
        row = {{"确定", MessageBoxResult::ok}, {"取消", MessageBoxResult::cancel}};
        break;
    case MessageBoxButtons::yes_no:
        row = {{"是(_Y)", MessageBoxResult::yes}, {"否(_N)", MessageBoxResult::no}};
        break;
    }
    GtkWidget* first = nullptr;
    for (const Button& b : row) {
        GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(box), b.label, static_cast<gint>(b.result));
        if (!first) first = button;
    }
    gtk_dialog_set_default_response(GTK_DIALOG(box), static_cast<gint>(row.front().result));
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    gtk_widget_grab_focus(first);
    BoxKeys keys{GTK_DIALOG(box), &row, KeysDownNow(box)};
    g_signal_connect(box, "key-press-event", G_CALLBACK(OnBoxKey), &keys);
    g_signal_connect(box, "key-release-event", G_CALLBACK(OnBoxKey), &keys);
    TakeTheKeyboardOnMap(box);
    ModalTo(box, owner);
    const gint response = [&] {
        // A key held from before that is up as the box takes the keyboard
        // was let go elsewhere: it is held here no more.
        const KeymapWatch watch(box, [&keys](const KeyCodes& down) {
            for (size_t i = 0; i < sizeof down.bits; ++i) keys.before.bits[i] &= down.bits[i];
        });
        return gtk_dialog_run(GTK_DIALOG(box));
    }();
    gtk_widget_destroy(box);
    // Let the window go away before the caller goes on.
    while (gtk_events_pending())
        gtk_main_iteration();
    answer = row.back().result;  // closed by the window manager
    for (const Button& b : row)
        if (response == static_cast<gint>(b.result)) answer = b.result;
    if (buttons == MessageBoxButtons::ok) answer = MessageBoxResult::ok;
    return true;
}

ModalBoxWatch watch() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_watch;
}

uint64_t box_opened() {
    uint64_t (*opened)() = watch().opened;
    return opened ? opened() : 0;
}

void box_closed() {
    if (void (*closed)() = watch().closed) closed();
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

void SetMessageBoxTitle(const std::string& title) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_title = title;
}

void SetModalBoxWatch(ModalBoxWatch w) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_watch = w;
}

MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxButtons buttons) {
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        if (g_answerer) {
            MessageBoxAnswerer answerer = g_answerer;
            lock.unlock();
            box_opened();
            const MessageBoxResult answer = answerer(text, caption, buttons);
            box_closed();
            return answer;
        }
    }
    const MessageBoxResult def = DefaultMessageBoxAnswer(buttons);
    if (!have_display()) {
        std::fprintf(stderr, "message box \"%s\": %s (answered %s)\n", caption.c_str(), text.c_str(),
                     def == MessageBoxResult::yes ? "yes" : "ok");
        return def;
    }
    MessageBoxResult answer = def;
    std::string why;
    const uint64_t owner = box_opened();
    const bool shown = ShowGtkMessageBox(text, caption, buttons, owner, answer, why);
    box_closed();
    if (!shown)
        std::fprintf(stderr, "message box \"%s\": %s (no box: %s)\n", caption.c_str(), text.c_str(), why.c_str());
    return answer;
}

} // namespace platform
