#include "platform/MessageBox.h"

#include <gtk/gtk.h>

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

// GTK draws the box: pango has the CJK glyphs that SDL's X11 box lacks.
bool ShowGtkMessageBox(const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                       MessageBoxResult& answer, std::string& why) {
    if (!gtk_init_check(nullptr, nullptr)) {
        why = "GTK cannot open the display";
        return false;
    }
    gchar* body = g_utf8_make_valid(OneNewlinePerLine(text).c_str(), -1);
    gchar* title = g_utf8_make_valid(caption.c_str(), -1);
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", body);
    gtk_window_set_title(GTK_WINDOW(box), title);
    g_free(body);
    g_free(title);
    // The button texts of a Chinese Windows box; Enter takes the first, Escape the last.
    struct Button {
        const char* label;
        MessageBoxResult result;
    };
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
    for (const Button& b : row)
        gtk_dialog_add_button(GTK_DIALOG(box), b.label, static_cast<gint>(b.result));
    gtk_dialog_set_default_response(GTK_DIALOG(box), static_cast<gint>(row.front().result));
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    const gint response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    // Let the window go away before the caller goes on.
    while (gtk_events_pending())
        gtk_main_iteration();
    answer = row.back().result;  // closed by the window manager or Escape
    for (const Button& b : row)
        if (response == static_cast<gint>(b.result)) answer = b.result;
    if (buttons == MessageBoxButtons::ok) answer = MessageBoxResult::ok;
    return true;
}

ModalBoxWatch watch() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_watch;
}

void box_opened() {
    if (void (*opened)() = watch().opened) opened();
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
    box_opened();
    const bool shown = ShowGtkMessageBox(text, caption, buttons, answer, why);
    box_closed();
    if (!shown)
        std::fprintf(stderr, "message box \"%s\": %s (no box: %s)\n", caption.c_str(), text.c_str(), why.c_str());
    return answer;
}

} // namespace platform
