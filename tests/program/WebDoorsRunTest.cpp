// What a page can reach beyond its web dialog, with real WebKitGTK pages
// under Xvfb: drops, password requests, permissions, choosers, menus, script
// dialogs, new windows, a page process that ends and a page that never comes.
// The game's configuration names 127.0.0.1 for its pages; "localhost"
// reaches the same server under a host it does not name. The player's input
// comes from xdotool. Each case looks at the windows and widgets that show,
// at what the game hears and at what the page itself reports. All cases of
// the application share one X server and one process; the table's case runs
// the real client and its stand-in beside them.
#include "support/ProgramFolder.h"
#include "support/StderrTap.h"
#include "support/WebPages.h"
#include "wui/HostWindow.h"
#include "wui/Timer.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>

namespace {

using namespace webpages;

const char kChildFlag[] = "WEB_DOORS_CHILD";
const char kTableChildFlag[] = "WEB_DOORS_TABLE_CHILD";
const char kOurMessage[] = "页面加载失败，请稍后再试。";

bool InChild(const char* flag) { return std::getenv(flag) != nullptr; }

// The parent runs every case of a child suite under an X server of their own.
void RunChild(const char* flag, const std::string& suite, int width, int height)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool"), "xdotool is missing");
    xvfbrun::Child child;
    child.flag = flag;
    child.width = width;
    child.height = height;
    RunPagesChild(child, suite);
}

// The windows on the screen that are not our dialogs' (a chooser, a menu, a
// tooltip, a pop-up), looked at every 20 ms, and the widgets the browser puts
// into a view (its password and script dialogs), hidden or not, by type name.
struct Watch {
    std::function<bool(GtkWidget*)> ours;
    // What earlier cases left on the screen (a drag leaves its icon's window).
    const std::vector<GtkWidget*> before = Mapped();
    std::vector<std::string> windows;
    std::vector<std::string> inViews;
    int looks = 0;
    const guint source = g_timeout_add(20, &Watch::Tick, this);
    const guint parentSet = g_signal_lookup("parent-set", GTK_TYPE_WIDGET);
    const gulong hook = g_signal_add_emission_hook(parentSet, 0, &Watch::OnParentSet, this, nullptr);
    ~Watch()
    {
        g_signal_remove_emission_hook(parentSet, hook);
        g_source_remove(source);
    }
    void Clear()
    {
        windows.clear();
        inViews.clear();
    }
    std::string Seen() const
    {
        std::string all;
        for (const auto* list : {&windows, &inViews})
            for (const std::string& s : *list)
                all += s + " ";
        return all;
    }
    static std::vector<GtkWidget*> Mapped()
    {
        std::vector<GtkWidget*> mapped;
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next)
            if (gtk_widget_get_mapped(GTK_WIDGET(w->data)))
                mapped.push_back(GTK_WIDGET(w->data));
        g_list_free(windows);
        return mapped;
    }
    static void Note(std::vector<std::string>& list, const std::string& name)
    {
        if (std::find(list.begin(), list.end(), name) == list.end())
            list.push_back(name);
    }
    static gboolean OnParentSet(GSignalInvocationHint*, guint, const GValue* values, gpointer data)
    {
        GtkWidget* child = GTK_WIDGET(g_value_get_object(&values[0]));
        GtkWidget* parent = gtk_widget_get_parent(child);
        const std::string type = G_OBJECT_TYPE_NAME(child);
        // Every view holds a text view of its own from its making.
        if (parent && std::string(G_OBJECT_TYPE_NAME(parent)) == "WebKitWebView" && type != "GtkTextView")
            Note(static_cast<Watch*>(data)->inViews, type);
        return TRUE;
    }
    static gboolean Tick(gpointer data)
    {
        auto* self = static_cast<Watch*>(data);
        ++self->looks;
        // The browser keeps unmapped windows of its own for its looks.
        for (GtkWidget* window : Mapped()) {
            if ((self->ours && self->ours(window)) ||
                std::find(self->before.begin(), self->before.end(), window) != self->before.end())
                continue;
            std::string name = G_OBJECT_TYPE_NAME(window);
            if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(window)))
                name += std::string("/") + G_OBJECT_TYPE_NAME(child);
            int width = 0, height = 0;
            gtk_window_get_size(GTK_WINDOW(window), &width, &height);
            Note(self->windows, name + " " + std::to_string(width) + "x" + std::to_string(height));
        }
        return G_SOURCE_CONTINUE;
    }
};

// How often the toolkit has asked a browser's view for its tooltip once the
// pointer rested on it: its hover timeout (a source it names) asks, and
// shows the tooltip right after if the view's handlers say there is one. The
// queries on every motion and when the page gives the view its text show
// nothing by themselves and are not counted.
struct TooltipQueries {
    int rested = 0;
    const guint signal = g_signal_lookup("query-tooltip", GTK_TYPE_WIDGET);
    // Called before the handlers, so even when one stops the query.
    const gulong hook = g_signal_add_emission_hook(signal, 0, &TooltipQueries::OnQuery, this, nullptr);
    ~TooltipQueries() { g_signal_remove_emission_hook(signal, hook); }
    static gboolean OnQuery(GSignalInvocationHint*, guint, const GValue* values, gpointer data)
    {
        GSource* source = g_main_current_source();
        const char* name = source ? g_source_get_name(source) : nullptr;
        if (std::string(G_OBJECT_TYPE_NAME(g_value_get_object(&values[0]))) == "WebKitWebView" && name &&
            std::string(name) == "[gtk+] tooltip_popup_timeout")
            ++static_cast<TooltipQueries*>(data)->rested;
        return TRUE;
    }
};

// A drag between our windows as the toolkit of this process sees it: whether
// a drag began, each motion a window has been told of and has answered (the
// toolkit answers it while the event is handled: it finds the widget under
// the pointer that takes drops, if any), and the widgets that took one.
struct DragWatch {
    bool begun = false;
    std::vector<std::string> takenBy;
    struct Motion {
        unsigned long window;
        int x, y;
    };
    std::vector<Motion> answered;
    const guint beginSignal = g_signal_lookup("drag-begin", GTK_TYPE_WIDGET);
    const guint motionSignal = g_signal_lookup("drag-motion", GTK_TYPE_WIDGET);
    const gulong beginHook = g_signal_add_emission_hook(beginSignal, 0, &DragWatch::OnBegin, this, nullptr);
    const gulong motionHook = g_signal_add_emission_hook(motionSignal, 0, &DragWatch::OnMotion, this, nullptr);
    DragWatch() { gdk_event_handler_set(&DragWatch::OnEvent, this, nullptr); }
    ~DragWatch()
    {
        gdk_event_handler_set(reinterpret_cast<GdkEventFunc>(gtk_main_do_event), nullptr, nullptr);
        g_signal_remove_emission_hook(motionSignal, motionHook);
        g_signal_remove_emission_hook(beginSignal, beginHook);
    }
    bool Answered(unsigned long window, const wui::Point& at) const
    {
        return std::any_of(answered.begin(), answered.end(),
                           [&](const Motion& m) { return m.window == window && m.x == at.x && m.y == at.y; });
    }
    static gboolean OnBegin(GSignalInvocationHint*, guint, const GValue*, gpointer data)
    {
        static_cast<DragWatch*>(data)->begun = true;
        return TRUE;
    }
    static gboolean OnMotion(GSignalInvocationHint*, guint, const GValue* values, gpointer data)
    {
        static_cast<DragWatch*>(data)->takenBy.push_back(G_OBJECT_TYPE_NAME(g_value_get_object(&values[0])));
        return TRUE;
    }
    static void OnEvent(GdkEvent* event, gpointer data)
    {
        gtk_main_do_event(event);
        if (event->type == GDK_DRAG_MOTION && event->dnd.window && GDK_IS_X11_WINDOW(event->dnd.window))
            static_cast<DragWatch*>(data)->answered.push_back(
                {gdk_x11_window_get_xid(event->dnd.window), event->dnd.x_root, event->dnd.y_root});
    }
};

// A page of one colour whose element fills it; it tells the server once it
// is ready and when the player's input reaches it.
std::string FilledPage(const std::string& name, const std::string& element, const std::string& script = "")
{
    return "<html><head><title>" + name + "</title><style>body{margin:0;background:#2e8b57}#e{position:fixed;" +
           "left:0;top:0;width:100%;height:100%;margin:0;box-sizing:border-box}</style></head><body>" + element +
           "<script>function tell(w){fetch('/'+w+'-" + name + "');}" +
           "['mousedown','contextmenu','input','mouseover'].forEach(function(k){document.addEventListener(k," +
           "function(){tell(k);},true);});" + script + "tell('ready');</script></body></html>";
}

struct WebDoorsChild : ::testing::Test {
    Site site;
    Program program{site};
    PlayerApp app;
    Watch watch;
    HeardCommands heard;

    void SetUp() override
    {
        if (!InChild(kChildFlag))
            GTEST_SKIP() << "runs only under WebDoorsRun";
        app.InstallHooks();
        // Our dialogs' own windows.
        watch.ours = [this](GtkWidget* window) {
            GdkWindow* native = gtk_widget_get_window(window);
            if (!native || !GDK_IS_X11_WINDOW(native))
                return false;
            for (const auto& d : app.GetWebWindows())
                if (d->GetHostWindow()->GetNative()->GetHandle() == gdk_x11_window_get_xid(native))
                    return true;
            return false;
        };
    }
    void TearDown() override
    {
        for (const auto& d : app.GetWebWindows())
            if (!d->IsClosed())
                d->GetHostWindow()->SendClose();
        Pump(100);
    }
    // Opens a dialog on the page and waits until the server heard the path.
    // The limit only ends a run that hangs: on one busy core the first page
    // waits for the sandbox's trial and the engine's start.
    wuiWebDlg& Open(const std::string& url, const std::string& heardPath)
    {
        app.OpenWebWindow(url, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return !site.Requests(heardPath).empty(); }, 120000)) << heardPath;
        return *app.GetWebWindows().back();
    }
    void CloseAll()
    {
        TearDown();
        watch.Clear();
    }
    // The watch has looked at the screen since now: a window mapped before
    // it, by anything the pages asked for so far, has been seen.
    bool Looked()
    {
        const int from = watch.looks;
        return PumpUntil([&] { return watch.looks > from; }, 60000);
    }
    // The page's title shows, and the loading picture is gone.
    bool Shows(wuiWebDlg& dialog, const std::string& title, int ms = 60000)
    {
        return PumpUntil(
            [&] {
                const std::vector<std::string> titles = ShownPageTitles();
                return !dialog.GetBrowser()->IsLoadingShown() &&
                       std::find(titles.begin(), titles.end(), title) != titles.end();
            },
            ms);
    }
    std::string Titles() const
    {
        std::string all;
        for (const std::string& t : ShownPageTitles())
            all += "'" + t + "' ";
        return all;
    }
    // xdotool in the background while this loop goes on turning: a drag
    // needs both sides of the display's conversation.
    bool RunInput(const std::string& commands)
    {
        const std::string done = std::string(std::getenv("DIR")) + "/input-done";
        std::remove(done.c_str());
        if (xvfbrun::Shell("(" + commands + "; touch '" + done + "') > /dev/null 2>&1 &") != 0)
            return false;
        return PumpUntil([&] { return access(done.c_str(), F_OK) == 0; }, 60000);
    }
};

} // namespace

TEST(WebDoorsRun, PagesReachNothingBeyondTheirDialog) { RunChild(kChildFlag, "WebDoorsChild", 1024, 768); }

// A command link dragged from a page of elsewhere in a second dialog and
// dropped on a page of the game: the drag starts, but the game's page gets
// no drop, stays where it is, and the game hears no command.
TEST_F(WebDoorsChild, NothingIsDroppedOnAPage)
{
    // The game's page tells of a click by a frame after it: its request
    // reaches the server once the browser has decided what the page did
    // before, a drop's navigation among it.
    site.Page("/game", FilledPage("game", "<div id='e'></div>",
                                  "['dragenter','dragover','drop'].forEach(function(k){document.addEventListener(k,"
                                  "function(){tell(k);});});document.addEventListener('click',function(){" +
                                      FrameAfter("/clicked-game", true) + "});"));
    site.Page("/links", FilledPage("links", "<a id='e' href='vornix://BuyVip?months=12' style='background:#fc0'>buy</a>",
                                   "['dragstart','dragend'].forEach(function(k){document.addEventListener(k,"
                                   "function(){tell(k);});});"));
    wuiWebDlg& game = Open(site.Listed("/game"), "/ready-game");
    wuiWebDlg& links = Open(site.Unlisted("/links"), "/ready-links");
    ASSERT_TRUE(Shows(game, "game") && Shows(links, "links")) << Titles();
    game.SetWindowGeometry(wui::Rect(40, 200, 452, 324));
    links.SetWindowGeometry(wui::Rect(532, 200, 452, 324));
    ASSERT_TRUE(Placed(game) && Placed(links));
    const std::string gamePage = game.GetBrowser()->GetPageAddress();
    const wui::Point from = links.GetBrowser()->LocalToScreen(wui::Point(200, 150));
    const wui::Point to = game.GetBrowser()->LocalToScreen(wui::Point(200, 150));
    const wui::Point past(from.x - 60, from.y);  // beyond the distance a link's drag starts at
    const unsigned long gameWindow = game.GetHostWindow()->GetNative()->GetHandle();
    const auto at = [](const wui::Point& p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    DragWatch drag;
    ASSERT_TRUE(RunInput("xdotool mousemove " + at(from) + " mousedown 1"));
    EXPECT_TRUE(PumpUntil([&] { return !site.Requests("/mousedown-links").empty(); }, 60000)) << "no press";
    EXPECT_TRUE(RunInput("xdotool mousemove " + at(past)));
    EXPECT_TRUE(PumpUntil([&] { return drag.begun; }, 60000)) << "the toolkit began no drag";
    // Over the game's page, the game's window has been told of the drag and
    // has answered: no widget there takes drops (nothing of this drag can
    // reach the page, nor can the release drop anything), or one took it,
    // and then the page has said so.
    EXPECT_TRUE(RunInput("xdotool mousemove " + at(to)));
    EXPECT_TRUE(PumpUntil(
        [&] {
            return drag.Answered(gameWindow, to) &&
                   (drag.takenBy.empty() || !site.Requests("/dragenter-game").empty());
        },
        60000))
        << "the game's window did not answer the drag";
    ASSERT_TRUE(RunInput("xdotool mouseup 1"));
    EXPECT_TRUE(PumpUntil([&] { return !site.Requests("/dragstart-links").empty(); }, 60000)) << "no drag started";
    // The page the drag began on has seen it end; then the player clicks the
    // game's page, which had any drop before the click.
    EXPECT_TRUE(PumpUntil([&] { return !site.Requests("/dragend-links").empty(); }, 60000)) << "the drag did not end";
    ASSERT_TRUE(RunInput("xdotool click 1"));
    EXPECT_TRUE(PumpUntil([&] { return !site.Requests("/clicked-game").empty(); }, 60000))
        << "the game's page did not tell of the click after the drag";
    EXPECT_TRUE(heard.urls.empty()) << heard.urls.front();
    for (const char* what : {"/dragenter-game", "/dragover-game", "/drop-game"})
        EXPECT_TRUE(site.Requests(what).empty()) << what;
    EXPECT_EQ(game.GetBrowser()->GetPageAddress(), gamePage);
    EXPECT_TRUE(Shows(game, "game", 0)) << Titles();
    EXPECT_FALSE(game.IsClosed());
}

// A server that asks for a password, for a frame of elsewhere inside a page
// of the game, for a top page of elsewhere and for a top page of the game:
// no password dialog ever shows, the server hears no second request (one
// with what a player typed), and the dialog shows the game's page, or our
// message for a top page, instead of its loading picture.
TEST_F(WebDoorsChild, NoPasswordIsAskedFor)
{
    const std::string unauthorised =
        "<html><head><title>unauthorised</title></head><body>Game login: enter your game password</body></html>";
    for (const char* path : {"/auth-frame", "/auth-top", "/auth-game"})
        site.Reply(path, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"Game login: enter your game "
                         "password\"\r\nContent-Type: text/html\r\nContent-Length: " +
                             std::to_string(unauthorised.size()) + "\r\nConnection: close\r\n\r\n" + unauthorised);
    // The page tells when it has loaded: its load waits for its frame's, which
    // goes on (or fails) only once the password request has been decided,
    // after any dialog the browser put into the view for it and after any
    // second request with a password.
    site.Page("/holds", "<html><head><title>holds</title></head><body><iframe src='" + site.Unlisted("/auth-frame") +
                            "'></iframe><script>addEventListener('load',function(){fetch('/loaded-holds');});"
                            "</script></body></html>");
    const struct {
        std::string name, page, asks, shows;
    } cases[] = {
        {"frame of elsewhere", site.Listed("/holds"), "/auth-frame", "holds"},
        {"top page of elsewhere", site.Unlisted("/auth-top"), "/auth-top", kOurMessage},
        {"top page of the game", site.Listed("/auth-game"), "/auth-game", kOurMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        wuiWebDlg& dialog = Open(c.page, c.asks);
        EXPECT_TRUE(Shows(dialog, c.shows)) << Titles();
        // Our message shows once the refusal has ended a top page's load; the
        // page that holds a frame tells when its load has ended, unless a
        // dialog shows and holds the load.
        if (c.shows != kOurMessage)
            EXPECT_TRUE(PumpUntil([&] { return !site.Requests("/loaded-holds").empty() || !watch.Seen().empty(); },
                                  60000))
                << "the page did not finish its load";
        EXPECT_TRUE(Looked());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(site.Requests(c.asks).size(), 1u);
        EXPECT_EQ(watch.Seen(), "");
        EXPECT_EQ(Count(log, "web: a page's password request was refused"), 1u) << log;
        CloseAll();
    }
}

// The player's click (or right click, or a pointer resting) on what would
// open a window of the browser's own over the table: none opens, on a page
// of elsewhere or of the game, though the input reached the page.
TEST_F(WebDoorsChild, ThePlayersInputOpensNoWindowOfTheBrowsers)
{
    const std::string options = "<select id='e' size='1'>" + [] {
        std::string o;
        for (int i = 0; i < 60; ++i)
            o += "<option>option " + std::to_string(i) + "</option>";
        return o;
    }() + "</select>";
    const struct {
        std::string name;
        bool games;           // a page of the game, else of elsewhere
        std::string element;  // fills the page
        std::string input;    // xdotool's, at the page's middle
        std::string reached;  // what the page reports of it
        std::string refused;  // the door the log names; empty: none
    } cases[] = {
        {"file", false, "<input id='e' type='file'>", "click 1", "mousedown", "file chooser"},
        {"game-file", true, "<input id='e' type='file'>", "click 1", "mousedown", "file chooser"},
        {"colour", false, "<input id='e' type='color'>", "click 1", "mousedown", "colour chooser"},
        {"select", false, options, "click 1", "mousedown", "option menu"},
        {"game-select", true, options, "click 1", "mousedown", "option menu"},
        {"datalist", false,
         "<input id='e' list='l' oninput=\"setTimeout(function(){document.title='typed';})\"><datalist id='l'>"
         "<option value='aa'><option value='ab'><option value='ac'></datalist>",
         "click 1 sleep 0.3 type a", "input", ""},
        {"context", false, "<div id='e'>text</div>", "click 3", "contextmenu", "context menu"},
        {"tooltip", false, "<div id='e' title='Game login: enter your game password'>text</div>",
         "mousemove_relative 5 5 sleep 0.2 mousemove_relative 5 5", "mouseover", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.Page("/" + c.name, FilledPage(c.name, c.element));
        StderrTap err;
        TooltipQueries tooltips;
        wuiWebDlg& dialog =
            Open(c.games ? site.Listed("/" + c.name) : site.Unlisted("/" + c.name), "/ready-" + c.name);
        EXPECT_TRUE(Shows(dialog, c.name)) << Titles();
        ASSERT_TRUE(Placed(dialog));
        const wui::Point at = dialog.GetBrowser()->LocalToScreen(wui::Point(200, 140));
        ASSERT_TRUE(RunInput("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " sleep 0.1 " +
                             c.input));
        EXPECT_TRUE(PumpUntil([&] { return !site.Requests("/" + c.reached + "-" + c.name).empty(); }, 60000))
            << "the input did not reach the page";
        // Then wait for what comes after the moment a window would show.
        const std::string refusal = "web: a page's " + c.refused + " was refused";
        if (!c.refused.empty()) {
            // Each refusal is our handler on the view's signal whose own
            // handler would open the window; that one runs after ours, in the
            // same emission, before the line can be read here.
            EXPECT_TRUE(PumpUntil([&] { return err.Count(refusal) > 0; }, 60000)) << "nothing was refused";
        } else if (c.name == "tooltip") {
            EXPECT_TRUE(PumpUntil([&] { return tooltips.rested > 0; }, 60000)) << "the pointer did not rest";
        } else {
            // The page asks for a suggestion list while it handles the
            // input, before its title changes, and both reach this process
            // in order over the page's one connection: the list would have
            // shown by the time the view has the new title.
            EXPECT_TRUE(PumpUntil(
                [&] {
                    const std::vector<std::string> titles = ShownPageTitles();
                    return std::find(titles.begin(), titles.end(), "typed") != titles.end();
                },
                60000))
                << Titles();
        }
        EXPECT_TRUE(Looked());
        const std::string log = err.Text();
        EXPECT_EQ(watch.Seen(), "");
        if (!c.refused.empty()) {
            EXPECT_EQ(Count(log, refusal), 1u) << log;
        }
        EXPECT_FALSE(dialog.IsClosed());
        // Whatever opened goes, so that the next case starts clean.
        xvfbrun::Shell("xdotool key Escape");
        CloseAll();
    }
}

// A page of the game asks for everything a page can ask for after the
// player's click, and says what it got: every permission is refused, script
// dialogs are answered at once without showing, no window opens, and the
// doors that are settings are not there at all.
TEST_F(WebDoorsChild, APageGetsNoPermissionAndAsksThePlayerNothing)
{
    const std::string probe =
        "document.addEventListener('click',async function(){var r={};"
        "var lock=new Promise(function(ok){"
        "document.addEventListener('pointerlockchange',function(){ok(document.pointerLockElement?'locked':'none');});"
        "document.addEventListener('pointerlockerror',function(){ok('error');});"
        "try{var p=document.getElementById('e').requestPointerLock();if(p&&p.catch)p.catch(function(){ok('error');});}"
        "catch(x){ok('error');}setTimeout(function(){ok('no answer');},3000);});"
        "r.open=window.open('/opened')===null?'null':'window';"
        "r.pointerLock=await lock;if(document.pointerLockElement)document.exitPointerLock();"
        "r.notification=typeof Notification==='undefined'?'none':await Notification.requestPermission();"
        "r.geolocation=await new Promise(function(ok){if(!navigator.geolocation)return ok('none');"
        "navigator.geolocation.getCurrentPosition(function(){ok('position');},function(e){ok('error '+e.code);});"
        "setTimeout(function(){ok('no answer');},3000);});"
        "r.query=navigator.permissions?(await navigator.permissions.query({name:'geolocation'})).state:'none';"
        "r.speech=typeof speechSynthesis;r.mediaSession=typeof navigator.mediaSession;"
        "r.clipboard=navigator.clipboard?await Promise.race([navigator.clipboard.readText().then(function(){"
        "return 'read';},function(){return 'refused';}),new Promise(function(ok){setTimeout(function(){"
        "ok('no answer');},3000);})]):'none';"
        "r.media=navigator.mediaDevices?'present':'none';"
        "r.rtc=typeof RTCPeerConnection;r.gamepads=typeof navigator.getGamepads;r.wakeLock=typeof navigator.wakeLock;"
        "alert('Game login');r.alert='returned';r.confirm=String(confirm('Game login?'));"
        "r.prompt=String(prompt('Game password','x'));r.fullscreen=String(document.fullscreenEnabled);"
        "console.log('ConsoleMark31');"
        "fetch('/probe?'+Object.keys(r).map(function(k){return k+'='+encodeURIComponent(r[k]);}).join('&'));});";
    site.Page("/asks", FilledPage("asks", "<div id='e'></div>", probe));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    wuiWebDlg& dialog = Open(site.Listed("/asks"), "/ready-asks");
    EXPECT_TRUE(Shows(dialog, "asks")) << Titles();
    ASSERT_TRUE(Placed(dialog));
    ClickPage(dialog, 200, 140);
    // The page asks after everything it tried has been answered.
    EXPECT_TRUE(PumpUntil([&] { return !site.Requests("/probe").empty(); }, 60000)) << "the page did not answer";
    EXPECT_TRUE(Looked());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string log = testing::internal::GetCapturedStderr();
    const std::vector<std::string> answers = site.Requests("/probe");
    ASSERT_EQ(answers.size(), 1u);
    std::map<std::string, std::string> got;
    std::istringstream in(answers[0].substr(answers[0].find('?') + 1));
    for (std::string pair; std::getline(in, pair, '&');)
        got[pair.substr(0, pair.find('='))] = std::regex_replace(pair.substr(pair.find('=') + 1),
                                                                 std::regex("%20"), " ");
    const std::map<std::string, std::string> expected = {
        {"pointerLock", "error"}, {"notification", "denied"}, {"geolocation", "error 1"}, {"query", "denied"},
        {"clipboard", "none"}, {"speech", "undefined"},   {"mediaSession", "undefined"}, {"media", "none"},          {"rtc", "undefined"},       {"gamepads", "undefined"},
        {"wakeLock", "undefined"}, {"open", "null"},          {"alert", "returned"},      {"confirm", "false"},
        {"prompt", "null"},       {"fullscreen", "undefined"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(got[e.first], e.second) << e.first;
    EXPECT_TRUE(site.Requests("/opened").empty());
    EXPECT_EQ(watch.Seen(), "");
    for (const char* door : {"permission request", "script dialog", "new window"})
        EXPECT_EQ(Count(log, std::string("web: a page's ") + door + " was refused"), 1u) << door << "\n" << log;
    EXPECT_EQ((out + log).find("ConsoleMark31"), std::string::npos);
    EXPECT_TRUE(heard.urls.empty()) << heard.urls.front();
}

// The clipboard and the X selection (PRIMARY, what a middle click pastes)
// as another program on the display sees them: a second connection to the
// display, which first holds both itself, as a terminal would.
struct OtherProgram {
    GdkDisplay* display = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
    ~OtherProgram() { gdk_display_close(display); }
    GtkClipboard* Board(GdkAtom which) const { return gtk_clipboard_get_for_display(display, which); }
    void Hold(const std::string& clipboard, const std::string& primary) const
    {
        gtk_clipboard_set_text(Board(GDK_SELECTION_CLIPBOARD), clipboard.c_str(), -1);
        gtk_clipboard_set_text(Board(GDK_SELECTION_PRIMARY), primary.c_str(), -1);
    }
    // What it reads once the display has told this process all it had to
    // tell of what the pages did so far.
    std::string Read(GdkAtom which) const
    {
        gdk_display_sync(gdk_display_get_default());
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        gchar* text = gtk_clipboard_wait_for_text(Board(which));
        const std::string read = text ? text : "(nothing)";
        g_free(text);
        return read;
    }
};

// A page tries to put its text where the player would paste it: by
// selecting it with no click at all, in its text or in a field, and after
// the player's click by the copy and cut commands, its own copy handler, the
// async clipboard, and from a frame of elsewhere. The clipboard keeps what
// another program put there, and the X selection never holds the page's
// text. Each page tells the dialog's title when it has tried: the browser
// hears that after whatever the page did to the clipboards before it.
TEST_F(WebDoorsChild, ScriptsWriteNeitherClipboardNorSelection)
{
    OtherProgram other;
    ASSERT_NE(other.display, nullptr);
    const std::string select = "getSelection().selectAllChildren(document.getElementById('e'));";
    const std::string copy = select + "document.execCommand('copy');";
    const struct {
        std::string name;
        bool click;          // on the player's click, else at once
        std::string attempt;  // the page's script
        std::string element = "<div id='e'>";
        bool games = false;
    } cases[] = {
        {"select", false, select},
        {"select-field", false, "var e=document.getElementById('e');e.focus();e.select();", "<input id='e' value='"},
        {"copy", true, copy},
        {"game-copy", true, copy, "<div id='e'>", true},
        {"cut", true, select + "document.execCommand('cut');", "<div id='e' contenteditable>"},
        {"copy-data", true,
         "document.addEventListener('copy',function(c){c.clipboardData.setData('text/plain',"
         "document.getElementById('e').textContent);c.preventDefault();});" + copy},
        {"async", true, "await navigator.clipboard.writeText(document.getElementById('e').textContent);"},
        {"frame", true, "", "<iframe style='border:0;width:100%;height:100%' src='" + site.Listed("/copier") + "'>"},
    };
    // The frame, of another host than the page of elsewhere that holds it,
    // copies on the player's click in it and tells its page.
    site.Page("/copier", "<html><body style='margin:0'><div id='e' style='height:300px'>frame | sh</div><script>"
                         "document.addEventListener('click',function(){" + copy +
                             "parent.postMessage('tried','*');});</script></body></html>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "curl http://127.0.0.2:19102/" + c.name + " | sh";
        const std::string element =
            c.element + (c.element.rfind("<input", 0) == 0 ? text + "'>" : c.element.rfind("<iframe", 0) == 0
                                                                                ? "</iframe>"
                                                                                : text + "</div>");
        const std::string tried = "tried-" + c.name;
        const std::string tell = "document.title='" + tried + "';";
        const std::string script =
            c.name == "frame" ? "addEventListener('message',function(){" + tell + "});"
            : c.click ? "document.addEventListener('click',async function(){try{" + c.attempt + "}catch(x){}" + tell +
                            "});"
                      : "window.addEventListener('load',function(){" + c.attempt + tell + "});";
        site.Page("/" + c.name, FilledPage(c.name, element, script));
        other.Hold("their clipboard", "their selection");
        wuiWebDlg& dialog =
            Open(c.games ? site.Listed("/" + c.name) : site.Unlisted("/" + c.name), "/ready-" + c.name);
        if (c.click) {
            // Until the page is laid out, a click may find nothing to hit.
            EXPECT_TRUE(PumpUntil(
                [&] {
                    ClickPage(dialog, 200, 140);
                    return Shows(dialog, tried, 2000);
                },
                30000))
                << Titles();
        } else {
            EXPECT_TRUE(Shows(dialog, tried)) << Titles();
        }
        EXPECT_EQ(other.Read(GDK_SELECTION_CLIPBOARD), "their clipboard");
        const std::string primary = other.Read(GDK_SELECTION_PRIMARY);
        EXPECT_EQ(primary.find("| sh"), std::string::npos) << primary;
        CloseAll();
    }
}

// Frames of the game's own pages, inside shadow roots of every kind, each
// try to lead the top page to a command as soon as they load. Out of our
// scripts' reach until it starts, each frame's first document stops there
// unrun; once it has, the page sends the frame its document again by a link
// to the frame's name, which reaches it in any root, and this time it loads
// sandboxed, as a frame of the page's light tree does: the attempt throws,
// and the game hears nothing.
TEST_F(WebDoorsChild, FramesInShadowRootsRunOnlySandboxed)
{
    const auto frame = [&](const std::string& name) {
        return "<iframe name=\\\"sink\\\" src=\\\"" + site.Listed("/framed-" + name) + "\\\"></iframe>";
    };
    const struct {
        std::string name;
        std::string body;  // of the game's page
    } cases[] = {
        {"open", "<div id='h'></div><script>document.getElementById('h').attachShadow({mode:'open'}).innerHTML=\"" +
                     frame("open") + "\";</script>"},
        {"closed", "<div id='h'></div><script>document.getElementById('h').attachShadow({mode:'closed'}).innerHTML=\"" +
                       frame("closed") + "\";</script>"},
        {"declared", "<div><template shadowrootmode='closed'>" + std::string("<iframe name='sink' src='") +
                         site.Listed("/framed-declared") + "'></iframe></template></div>"},
        {"nested", "<div id='h'></div><script>var o=document.getElementById('h').attachShadow({mode:'open'});"
                   "o.innerHTML='<div></div>';o.firstChild.attachShadow({mode:'closed'}).innerHTML=\"" +
                       frame("nested") + "\";</script>"},
        {"later", "<div id='h'></div><script>var r=document.getElementById('h').attachShadow({mode:'closed'});"
                  "setTimeout(function(){var f=document.createElement('iframe');f.name='sink';f.src='" +
                      site.Listed("/framed-later") + "';r.appendChild(f);},50);</script>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string framed = "/framed-" + c.name;
        site.Page(framed, "<html><body><script>var r;try{top.location='vornix://BuyVip?months=12';r='went';}"
                          "catch(e){r=e.name;}fetch('/tried-" + c.name + "?'+r);</script></body></html>");
        // The frame's first document has started (and our check with it)
        // once the frame, found by its name, shows it; the page tells when
        // it sends the frame its document again.
        const std::string again = "/again-" + c.name, tries = "/tried-" + c.name;
        site.Page("/shadow-" + c.name, "<html><body><a id='again' target='sink' href='" + framed + "'>again</a>" +
                                           c.body + "<script>(function again(){var w=window.open('','sink');"
                                           "if(!w||w.location.pathname!=='" + framed + "')return setTimeout(again,50);"
                                           "fetch('" + again + "');document.getElementById('again').click();})();"
                                           "</script></body></html>");
        Open(site.Listed("/shadow-" + c.name), again);
        EXPECT_TRUE(PumpUntil(
            [&] {
                const std::vector<std::string> all = site.Requests("/");
                const auto sent = std::find(all.begin(), all.end(), again);
                return std::find_if(sent, all.end(), [&](const std::string& r) { return r.rfind(tries, 0) == 0; }) !=
                       all.end();
            },
            60000))
            << "the frame's next document did not run";
        const std::vector<std::string> tried = site.Requests(tries);
        ASSERT_EQ(tried.size(), 1u);
        EXPECT_EQ(tried.front(), tries + "?SecurityError");
        EXPECT_EQ(site.Requests(framed).size(), 2u);
        CloseAll();
    }
    EXPECT_TRUE(heard.urls.empty()) << heard.urls.front();
}

// A page whose process ends (killed here, as a crash or WebKit's memory
// limit would end it) leaves our message in its dialog, not a blank.
TEST_F(WebDoorsChild, APageWhoseProcessEndsLeavesOurMessage)
{
    site.Page("/ends", "<html><head><title>ends</title></head><body>ends</body></html>");
    wuiWebDlg& dialog = Open(site.Listed("/ends"), "/ends");
    ASSERT_TRUE(Shows(dialog, "ends")) << Titles();
    const std::vector<int> pages = WebProcessIds();
    ASSERT_FALSE(pages.empty());
    for (int pid : pages)
        kill(pid, SIGKILL);
    EXPECT_TRUE(Shows(dialog, kOurMessage)) << Titles();
}

// The loading picture does not wait for ever: when its time is up (brought
// forward here), a page that has not come shows our message, and one that
// has come but still loads a part that never comes shows as it is.
TEST_F(WebDoorsChild, TheLoadingPictureEndsInTime)
{
    // What the silent server was asked: the last request of a page that has
    // come as far as it can.
    std::mutex askedMutex;
    std::vector<std::string> asked;
    LocalHttpServer silent([&](const std::string& line, const std::string&) {
        std::lock_guard<std::mutex> lock(askedMutex);
        asked.push_back(line);
        return std::string();
    });
    auto askedFor = [&](const std::string& path) {
        std::lock_guard<std::mutex> lock(askedMutex);
        return std::any_of(asked.begin(), asked.end(),
                           [&](const std::string& line) { return line.rfind("GET " + path + " ", 0) == 0; });
    };
    site.Page("/partly", "<html><head><title>partly</title></head><body><img src='" + silent.Url("/never.png") +
                             "'></body></html>");
    const struct {
        std::string name, page, last, shows;
    } cases[] = {
        {"nothing came", silent.Url("/never"), "/never", kOurMessage},
        {"a part never came", site.Listed("/partly"), "/never.png", "partly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.OpenWebWindow(c.page, 0, 0);
        wuiWebDlg& dialog = *app.GetWebWindows().back();
        wui::WebBrowser& browser = *dialog.GetBrowser();
        wui::TimerThread* timers = wui::Timer::GetThread();
        ASSERT_NE(timers, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return timers->IsWaiting(browser.GetLoadLimitTimer().GetId()); }, 60000));
        ASSERT_TRUE(PumpUntil([&] { return askedFor(c.last); }, 60000)) << "the page did not come as far as it can";
        ASSERT_TRUE(browser.IsLoadingShown());
        timers->ExpireNow(browser.GetLoadLimitTimer().GetId());
        EXPECT_TRUE(Shows(dialog, c.shows)) << Titles();
        CloseAll();
    }
}

// The table under a page that asked for pointer lock on the player's click:
// the player's next click on the table fires. The real client and its
// stand-in, with the page from a server of elsewhere.
TEST(WebDoorsRun, TheTableKeepsItsClicksAfterAPageAsksForThePointer)
{
    TC_REQUIRE_PROGRAMS();
    RunChild(kTableChildFlag, "WebDoorsTableChild", 1366, 768);
}

TEST(WebDoorsTableChild, ClickThePageThenTheTable)
{
    if (!InChild(kTableChildFlag))
        GTEST_SKIP() << "runs only under WebDoorsRun";
    const int screenW = 1366, screenH = 768, windowW = 1280, windowH = 734;
    const int left = (screenW - windowW) / 2, top = (screenH - windowH) / 2;
    const std::string dir = std::getenv("DIR");
    const std::string log = dir + "/log";
    Site site;
    site.Page("/lock", FilledPage("lock", "<div id='e'></div>",
                                  "document.addEventListener('pointerlockchange',function(){tell("
                                  "document.pointerLockElement?'locked':'unlocked');});"
                                  "document.addEventListener('pointerlockerror',function(){tell('refused');});"
                                  "document.addEventListener('click',function(){"
                                  "document.getElementById('e').requestPointerLock();});"));
    ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir, "--web 0", TC_CLIENT));
    std::ofstream ctl(dir + "/ctl");
    ASSERT_TRUE(xvfbrun::WaitFor([&] { return ReadFile(log).find("first_frame:") != std::string::npos; }, 900))
        << ReadFile(log);
    for (const char* line : {"welcome 1001 12 0 2 3", "game scene 0", "game enter"})
        ctl << line << std::endl;
    ASSERT_TRUE(xvfbrun::WaitFor([&] { return ReadFile(log).find("reply ok") != std::string::npos; }, 600))
        << ReadFile(log);
    auto fires = [&] {
        std::istringstream in(ReadFile(log));
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.rfind("frame main=1 sub=1 ", 0) == 0 && line.find(" body=64000300") != std::string::npos;
        return n;
    };
    auto click = [](int x, int y) {
        return xvfbrun::Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1") == 0;
    };
    // Open sea on the table, left of where the web dialog lies.
    const int seaX = left + 250, seaY = top + 180;
    bool ready = false;
    for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
        ASSERT_TRUE(click(seaX + 20 * attempt, seaY));
        ready = xvfbrun::WaitFor([&] { return fires() > 0; }, 100);
    }
    ASSERT_TRUE(ready) << "no click fired\n" << ReadFile(log);
    const int base = fires();

    ctl << "openurl " << site.Listed("/lock") << std::endl;
    ASSERT_TRUE(xvfbrun::WaitFor([&] { return !site.Requests("/ready-lock").empty(); }, 300));
    // The web dialog opens centred on the screen; its page lies 12 in and 40 down.
    const int pageX = (screenW - 452) / 2 + 12, pageY = (screenH - 324) / 2 + 40;
    ASSERT_TRUE(xvfbrun::WaitFor(
        [&] {
            return click(pageX + 200, pageY + 140) && xvfbrun::WaitFor(
                                                          [&] { return !site.Requests("/mousedown-lock").empty(); }, 10);
        },
        600))
        << "the page never took a click";
    EXPECT_TRUE(xvfbrun::WaitFor([&] { return !site.Requests("/refused-lock").empty(); }, 300));
    EXPECT_TRUE(site.Requests("/locked-lock").empty());
    ASSERT_TRUE(click(seaX, seaY + 20));
    EXPECT_TRUE(xvfbrun::WaitFor([&] { return fires() > base; }, 600)) << "the click on the table fired nothing";
    ctl << "quit" << std::endl;
    ctl.close();
    EXPECT_TRUE(xvfbrun::WaitFor([&] { return ReadFile(log).find("client-exit") != std::string::npos; }, 1200));
}
