/*
 * Tests ShowMessageBox in three settings. The first uses an installed answerer, then the dummy SDL
 * video driver, where no window appears. The second uses a real X display under xvfb-run: a GTK
 * timeout reads the shown dialog's title, button labels and label pixels, then clicks a button.
 * The third runs under a window manager: a background shell script finds the box by this process's
 * id, checks that the box has the keyboard, and types keys at it. The on-screen tests rerun this
 * binary with BOX_CHILD or BOX_KEYS_CHILD set; the child-only tests skip themselves without that
 * variable, and the parent tests skip themselves with it.
 */
#include "platform/MessageBox.h"

#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(MessageBox, AnswererAndHeadlessDefault) {
    std::string seen;
    // The answerer stands in for any dialog. It records caption and text joined by "|" so the test
    // can check both arrive unchanged, and it answers no to a yes/no box. An empty caption
    // therefore gives "|" followed by the text.
    SetMessageBoxAnswerer([&](const std::string& text, const std::string& caption, MessageBoxButtons b) {
        seen = caption + "|" + text;
        return b == MessageBoxButtons::yes_no ? MessageBoxResult::no : MessageBoxResult::ok;
    });
    EXPECT_EQ(ShowMessageBox("现在是比赛休息阶段，确定退出？", "", MessageBoxButtons::yes_no), MessageBoxResult::no);
    EXPECT_EQ(seen, "|现在是比赛休息阶段，确定退出？");
    // Clearing the answerer with nullptr puts ShowMessageBox back on its own path, which the next
    // part reaches with no display.
    SetMessageBoxAnswerer(nullptr);

    // With the dummy video driver there is no display: logged and defaulted.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied into a std::string because the pointer returned by getenv may not stay valid once
    // setenv changes the same variable.
    const std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // With no display the box returns a default: yes for a yes/no box, and ok when the buttons are
    // left out.
    EXPECT_EQ(ShowMessageBox("text", "提示信息", MessageBoxButtons::yes_no), MessageBoxResult::yes);
    EXPECT_EQ(ShowMessageBox("text", "提示信息"), MessageBoxResult::ok);
    // Restores the variable as it was found, unsetting it if it was absent, so later tests in this
    // process see the same environment.
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

// This is the variable named to RunSelfUnderXvfb below; its presence marks the process that shows
// the boxes.
bool InChild() { return std::getenv("BOX_CHILD") != nullptr; }

TEST(MessageBox, ShownOnTheScreenWithChineseGlyphs) {
    if (InChild())
        GTEST_SKIP() << "the child shows the boxes";
    if (!xvfbrun::HaveTool("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is missing";
    TempDir dir;
    // Only the MessageBoxChild tests run in the child, on a 1024x768 virtual screen; the child's
    // result must be 0.
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb("BOX_CHILD", dir.path(), 1024, 768, "MessageBoxChild.*"), 0);
}

// What the shown box held, read while it is up.
struct Seen {
    std::string title;
    std::vector<std::string> labels;
    // -1 means no visible label with text was found, so the later check for 0 also fails when the
    // text never showed at all.
    int unknownGlyphs = -1;
    // Count of dark pixels, those whose red, green and blue sum below 300, inside the visible
    // labels.
    int ink = 0;
    // Label of the button to click; Collect hands back the button whose label matches it exactly.
    const char* press = nullptr;
};

// Walks the widget tree depth first. A button adds its label, becomes pressMe if it matches
// seen.press, and its children are not visited. A visible label with text adds its unknown-glyph
// count and its dark pixels. Any container recurses into its children in order, so the labels come
// out in the order the dialog holds them.
void Collect(GtkWidget* w, Seen& seen, GtkWidget*& pressMe) {
    if (GTK_IS_BUTTON(w)) {
        const char* l = gtk_button_get_label(GTK_BUTTON(w));
        seen.labels.push_back(l ? l : "");
        if (l && seen.press && std::string(l) == seen.press) pressMe = w;
        return;
    }
    if (GTK_IS_LABEL(w) && gtk_widget_get_visible(w)) {
        PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(w));
        if (pango_layout_get_character_count(layout) > 0) {
            // The max with 0 turns the starting -1 into 0 on the first label; from then on the
            // counts add up across labels.
            seen.unknownGlyphs = std::max(0, seen.unknownGlyphs) + pango_layout_get_unknown_glyphs_count(layout);
            // The label's pixels on the screen: the text must leave ink.
            GtkAllocation a;
            gtk_widget_get_allocation(w, &a);
            GdkWindow* win = gtk_widget_get_window(w);
            // Reads back the label's allocated rectangle from its GdkWindow; a null pixbuf adds no
            // ink.
            if (GdkPixbuf* shot = gdk_pixbuf_get_from_window(win, a.x, a.y, a.width, a.height)) {
                const int n = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
                const guchar* px = gdk_pixbuf_get_pixels(shot);
                for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y)
                    for (int x = 0; x < gdk_pixbuf_get_width(shot); ++x) {
                        // Rows are rowstride bytes apart, which can be more than width times
                        // channels, so each pixel is addressed through the stride. Example: a
                        // pixel of 90,90,90 sums to 270 and counts as ink, while 110,110,110 sums
                        // to 330 and does not.
                        const guchar* p = px + y * stride + x * n;
                        seen.ink += p[0] + p[1] + p[2] < 300;
                    }
                g_object_unref(shot);
            }
        }
    }
    if (GTK_IS_CONTAINER(w)) {
        GList* kids = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* k = kids; k; k = k->next) Collect(GTK_WIDGET(k->data), seen, pressMe);
        g_list_free(kids);
    }
}

TEST(MessageBoxChild, TextCaptionAndButtons) {
    if (!InChild())
        GTEST_SKIP() << "runs only under the box test";
    // Unset so that a dummy driver inherited from the parent cannot send the box down the headless
    // default path.
    unsetenv("SDL_VIDEODRIVER");
    struct Case {
        const char* text;
        const char* caption;
        MessageBoxButtons buttons;
        // Compared in the order Collect finds the buttons; the underscore is kept because
        // gtk_button_get_label returns the raw text, mnemonic mark included.
        std::vector<std::string> labels;
        const char* press;
        MessageBoxResult answer;
    } cases[] = {
        {"游戏报错,请按以下步骤处理:\n\r1. 如果是第一次启动游戏, 请更新您的显卡驱动后重新进入游戏.\n\r\n\n错误详情:x", "提示信息",
         MessageBoxButtons::ok, {"确定"}, "确定", MessageBoxResult::ok},
        {"您的客户端版本过低，请更新后继续游戏", "", MessageBoxButtons::yes_no, {"是(_Y)", "否(_N)"}, "否(_N)",
         MessageBoxResult::no},
        {"现在是比赛休息阶段，确定退出？", "", MessageBoxButtons::yes_no, {"是(_Y)", "否(_N)"}, "是(_Y)",
         MessageBoxResult::yes},
    };
    for (const Case& c : cases) {
        Seen seen;
        seen.press = c.press;
        // Read the box once it is drawn, then press the button as a player would.
        g_timeout_add(
            700,
            [](gpointer data) -> gboolean {
                // Fires from the GTK main loop 700 ms after the box is requested. It reads each
                // visible message dialog and clicks the matching button, which is what lets
                // ShowMessageBox return. Returning G_SOURCE_REMOVE makes it run only once.
                Seen& s = *static_cast<Seen*>(data);
                GList* tops = gtk_window_list_toplevels();
                for (GList* t = tops; t; t = t->next) {
                    if (!GTK_IS_MESSAGE_DIALOG(t->data) || !gtk_widget_get_visible(GTK_WIDGET(t->data))) continue;
                    // A null title is stored as empty, which is what the empty-caption cases
                    // expect.
                    s.title = gtk_window_get_title(GTK_WINDOW(t->data)) ? gtk_window_get_title(GTK_WINDOW(t->data)) : "";
                    GtkWidget* press = nullptr;
                    Collect(GTK_WIDGET(t->data), s, press);
                    if (press) gtk_button_clicked(GTK_BUTTON(press));
                }
                g_list_free(tops);
                return G_SOURCE_REMOVE;
            },
            &seen);
        EXPECT_EQ(ShowMessageBox(c.text, c.caption, c.buttons), c.answer) << c.text;
        EXPECT_EQ(seen.title, c.caption);
        EXPECT_EQ(seen.labels, c.labels) << c.text;
        // Every character has a glyph (no boxes), and the text is on the screen.
        EXPECT_EQ(seen.unknownGlyphs, 0) << c.text;
        // More than 150 dark pixels is taken as the text having been drawn, not just laid out.
        EXPECT_GT(seen.ink, 150) << c.text;
    }
}

} // namespace

namespace {

bool InKeysChild() { return std::getenv("BOX_KEYS_CHILD") != nullptr; }

// The box under a window manager, typed at as a player does: no test hands it
// the keyboard.
TEST(MessageBox, TakesTheKeyboardUnderAWindowManager) {
    // Skipped in either child, so the keyboard run does not start itself again.
    if (InKeysChild() || InChild())
        GTEST_SKIP() << "the child shows the boxes";
    // Needs all four tools; the script below drives the box with xdotool.
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run") && xvfbrun::HaveTool("xdotool") && xvfbrun::HaveTool("openbox") &&
                         xvfbrun::HaveTool("xprop"),
                     "xvfb-run, xdotool, openbox or xprop is missing");
    TempDir dir;
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb("BOX_KEYS_CHILD", dir.path(), 1024, 768, "MessageBoxKeysChild.*"), 0);
}

// Each row: what is held as the box opens, the keys typed once it has the
// keyboard, and the answer they give.
struct KeyRow {
    const char* name;
    MessageBoxButtons buttons;
    // A key down before the box opens, let go while it is up: held for two
    // seconds, three times the X server's delay before it repeats.
    const char* held;
    // Passed to xdotool key as it stands, so "alt+n" presses Alt and N together.
    const char* keys;
    MessageBoxResult answer;
};

// The last two rows hold a key down from before the box opens and release it while the box is up.
// That release must press nothing, so only the N typed after it answers.
const KeyRow kKeyRows[] = {
    {"Enter presses the default button", MessageBoxButtons::yes_no, "", "Return", MessageBoxResult::yes},
    {"Escape answers no", MessageBoxButtons::yes_no, "", "Escape", MessageBoxResult::no},
    {"N answers no", MessageBoxButtons::yes_no, "", "n", MessageBoxResult::no},
    {"Y answers yes", MessageBoxButtons::yes_no, "", "y", MessageBoxResult::yes},
    {"Alt+N answers no", MessageBoxButtons::yes_no, "", "alt+n", MessageBoxResult::no},
    {"Enter closes an OK box", MessageBoxButtons::ok, "", "Return", MessageBoxResult::ok},
    {"a Space held from before presses nothing: N after it answers", MessageBoxButtons::yes_no, "space", "n",
     MessageBoxResult::no},
    {"an Enter held from before presses nothing: N after it answers", MessageBoxButtons::yes_no, "Return", "n",
     MessageBoxResult::no},
};

TEST(MessageBoxKeysChild, KeysTypedAtTheBoxAnswerAsItsButtonsSay) {
    if (!InKeysChild())
        GTEST_SKIP() << "runs only under the keyboard test";
    unsetenv("SDL_VIDEODRIVER");
    // Scratch folder holding each row's script, log and marker files.
    const std::string dir = std::getenv("DIR");
    ASSERT_TRUE(xvfbrun::StartWindowManager(dir)) << "openbox did not start";
    // Set before any box is shown, so the script can compare the window name it reads with this
    // title.
    const std::string title = "ReefTable";
    SetMessageBoxTitle(title);
    int n = 0;
    for (const KeyRow& row : kKeyRows) {
        SCOPED_TRACE(row.name);
        // Per-row prefix for the files .sh, .log, .down, .focus, .title, .left and .done.
        const std::string tag = dir + "/row" + std::to_string(n++);
        // The player's side, beside the box: the key held first, then, once
        // the box has the keyboard, what it shows and the keys typed. A box
        // that never takes the keyboard or ignores them is still answered in
        // the end, or this test would wait on it for ever.
        const std::string held = row.held, pid = std::to_string(getpid());
        // When a key is held, the script presses it and touches .down. box() prints the first
        // visible window owned by this process.
        std::string player = "set -u; ";
        if (!held.empty()) player += "xdotool keydown " + held + "; touch '" + tag + ".down'; ";
        player += "box() { xdotool search --onlyvisible --pid " + pid + " 2>/dev/null | head -1; }; ";
        // Polls up to 600 times at 0.1 s, about a minute, until the box exists and has the
        // keyboard focus.
        player += "for i in $(seq 1 600); do B=$(box); [ -n \"$B\" ] && [ \"$(xdotool getwindowfocus)\" = \"$B\" ] && "
                  "break; sleep 0.1; done; ";
        player += "[ \"$(xdotool getwindowfocus)\" = \"$B\" ] && echo focused > '" + tag + ".focus'; ";
        player += "xdotool getwindowname \"$B\" > '" + tag + ".title'; ";
        // If the box never took focus by itself, .focus is missing and the focus is forced, so the
        // keys still reach the box and the row can finish.
        player += "[ -e '" + tag + ".focus' ] || xdotool windowfocus --sync \"$B\"; ";
        if (!held.empty()) player += "sleep 2; xdotool keyup " + held + "; ";
        player += "xdotool key " + std::string(row.keys) + "; ";
        // Waits up to about 30 s for the box to go. If it is still up, the script writes .left and
        // closes it with Escape, so ShowMessageBox below still returns.
        player += "for i in $(seq 1 300); do [ -z \"$(box)\" ] && break; sleep 0.1; done; ";
        player += "[ -z \"$(box)\" ] || { echo unanswered > '" + tag + ".left'; xdotool windowfocus --sync \"$B\" key Escape; }; ";
        player += "touch '" + tag + ".done'";
        {
            // The temporary stream is flushed and closed at the end of this statement, before bash
            // is started to read the script.
            std::ofstream(tag + ".sh") << player << '\n';
        }
        // The trailing & runs the script in the background, because ShowMessageBox below blocks
        // this thread until the box is answered.
        xvfbrun::Shell("bash '" + tag + ".sh' > '" + tag + ".log' 2>&1 &");
        // With a held key, the key must already be down before the box opens.
        if (!held.empty())
            ASSERT_TRUE(xvfbrun::WaitFor([&] { return access((tag + ".down").c_str(), F_OK) == 0; }, 600));
        EXPECT_EQ(ShowMessageBox("您的客户端版本过低，请更新后继续游戏", "", row.buttons), row.answer);
        // Waiting for .done ensures the marker files are complete before they are read, and that
        // this row's script has finished before the next row starts.
        ASSERT_TRUE(xvfbrun::WaitFor([&] { return access((tag + ".done").c_str(), F_OK) == 0; }, 600));
        EXPECT_EQ(xvfbrun::ReadFile(tag + ".focus"), "focused\n") << "the box never had the keyboard";
        EXPECT_EQ(xvfbrun::ReadFile(tag + ".title"), title + "\n");
        EXPECT_EQ(xvfbrun::ReadFile(tag + ".left"), "") << "the keys did not answer the box";
    }
    // Reset so boxes shown later in this process do not carry the title.
    SetMessageBoxTitle("");
    xvfbrun::StopWindowManager(dir);
}

} // namespace
