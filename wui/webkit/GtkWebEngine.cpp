// The embedded browser on WebKitGTK: a WebKitWebView in a host window's
// control layer. Built as a module of its own and loaded behind the splash
// (ReadyWebEngineStep) or with the first page, so that a start without a
// display never maps WebKit.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "base/DebugLog.h"
#include "wui/LinkClicks.h"
#include "wui/NativeWindow.h"
#include "wui/WebEngine.h"
#include "wui/webkit/WebContext.h"
#include "wui/webkit/WebDoors.h"

namespace wui {

namespace {

// The page draws no scroll bars of its own; the dialog is sized to it.
const char kHostStyle[] = "::-webkit-scrollbar { display: none; }";

// Our scripts run in a script world of our own that the pages' scripts
// cannot reach.
const char kOwnWorld[] = "game-host";

// Link clicks of the top frame, told from our own world: a command link
// often is no valid address ("PopWebDlg:http://..." reads as a bad port), so
// it never loads and its navigation is all WebKit shows of it, with no word
// of its frame. Each report says whether the engine made the click from
// input (a trusted one, which no script can make) and the browser counts
// them for the view (LinkClicks), by the player's own press as well. The
// script keeps each document to the same bounds before anything leaves the
// page: a click over them is cancelled, as its command would be refused
// anyway, so a page clicking in a loop sends neither reports nor
// navigations, only word of the first such click, for the log. Our world's
// clock and globals are out of the page's reach.
const char kClickHandler[] = "gameLink";
const std::string kClickScript =
    "(function(){var sent={player:[],page:[]},told={};addEventListener('click',function(e){"
    "var a=e.target&&e.target.closest?e.target.closest('a[href],area[href]'):null;"
    "if(!a||!/^\\s*vornix:/i.test(a.href))return;"
    "var p=e.isTrusted,s=p?sent.player:sent.page,now=performance.now(),h=webkit.messageHandlers.gameLink;"
    "while(s.length&&now-s[0]>=1000)s.shift();"
    "if(s.length>=(p?" +
    std::to_string(LinkClicks::kPlayerClicksPerSecond) + ":" + std::to_string(LinkClicks::kPageCommandsPerSecond) +
    ")){e.preventDefault();if(!told[p]){told[p]=1;h.postMessage({over:true,player:p});}return;}"
    "s.push(now);h.postMessage({url:String(a.href),player:p});},true);})();";

// The player's input as it reaches a document, told from our own world in
// every frame before the page's own handlers see it (ours are the first on
// the window): a press (a button, or a key that is no modifier) or a
// modifier alone. The word leaves the page in order with whatever the input
// then sets going, so the browser knows which press a gesture is of
// (LinkClicks). Only the engine's own events are told: no script makes a
// trusted one. A page that cancels the pointer's press still gets its
// click, so the press is told by the pointer's event, not the mouse's.
const char kInputHandler[] = "gameInput";
const char kInputScript[] =
    "(function(){var h=webkit.messageHandlers.gameInput,"
    "m=/^(Alt|AltGraph|CapsLock|Control|Fn|FnLock|Hyper|Meta|NumLock|OS|ScrollLock|Shift|Super|Symbol|SymbolLock)$/;"
    "addEventListener('pointerdown',function(e){if(e.isTrusted)h.postMessage(true);},true);"
    "addEventListener('keydown',function(e){if(e.isTrusted)h.postMessage(!m.test(e.key));},true);})();";

// Frames never command (only the top frame of a page of the game's may), so
// a frame's way to a command address is stopped in the page's own process,
// before it reaches the browser: a page with many frames each sending
// itself to one in a loop would otherwise cost the program a policy
// decision each time. Every document, in every frame, gets a policy that
// every element of it that holds a document loads http and https only
// (what the browser lets frames load anyway; blank and inline frames are
// always let), set before the page's own scripts run and kept for the
// document's life, which the page cannot lift. The first stop in a
// document is told once (a command link of the game's is often no valid
// address, so the stop is known by our policy, not by the address).
const char kFrameStopHandler[] = "gameFrameStop";
// WebKit judges a frame's navigation by the directive of the element that
// holds it: a frame or an iframe by frame-src, an object or an embed (a
// plug-in element, whatever it holds) by object-src. The same sources for
// every kind, so that no element a page may pick gets further than another.
#define TC_FRAME_SOURCES "http: https:"
const char kFramePolicy[] = "frame-src " TC_FRAME_SOURCES "; object-src " TC_FRAME_SOURCES;
#undef TC_FRAME_SOURCES
const std::string kFrameGuardScript =
    std::string("(function(){var d=document,r=d.documentElement,ns='http://www.w3.org/1999/xhtml',p='") +
    kFramePolicy +
    "';if(!r)return;"
    "var m=d.createElementNS(ns,'meta');m.httpEquiv='Content-Security-Policy';m.content=p;"
    "var h=d.head,own=!h;if(own){h=d.createElementNS(ns,'head');r.insertBefore(h,r.firstChild);}"
    "h.appendChild(m);if(own)r.removeChild(h);else h.removeChild(m);var told=false;"
    "d.addEventListener('securitypolicyviolation',function(e){if(told||e.originalPolicy!==p)return;"
    "told=true;webkit.messageHandlers.gameFrameStop.postMessage('');},true);})();";

// Two frames of the page's own drawing, asked for in our world: the first
// tells the size the page was laid out at, the second comes after the first
// went out to the view.
const char kTwoFramesScript[] =
    "return new Promise(function(done){requestAnimationFrame(function(){var s=innerWidth+'x'+innerHeight;"
    "requestAnimationFrame(function(){done(s);});});});";

// What a page that cannot load shows instead of the engine's own page.
std::string FailedPage()
{
    const std::string text = kCannotShowText;
    return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + text +
           "</title></head><body style='margin:0;height:100vh;display:flex;align-items:center;"
           "justify-content:center;background:#fff;color:#333;font:16px sans-serif'>" +
           text + "</body></html>";
}

class GtkWebEngine : public WebEngine, private DoorHost {
public:
    GtkWebEngine(GtkWidget* view, std::unique_ptr<NativeControl> control)
        : view_(view), control_(std::move(control)), cancel_(g_cancellable_new()),
          doors_(std::make_unique<ViewDoors>(view, static_cast<DoorHost&>(*this)))
    {
        g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
        g_signal_connect(view_, "draw", G_CALLBACK(OnViewDrawn), this);
        g_signal_connect(view_, "button-press-event", G_CALLBACK(OnPress), this);
        g_signal_connect(view_, "key-press-event", G_CALLBACK(OnKeyPress), this);
        g_signal_connect(Content(), (std::string("script-message-received::") + kClickHandler).c_str(),
                         G_CALLBACK(OnLinkClicked), this);
        g_signal_connect(Content(), (std::string("script-message-received::") + kFrameStopHandler).c_str(),
                         G_CALLBACK(OnFrameStopped), this);
        g_signal_connect(Content(), (std::string("script-message-received::") + kInputHandler).c_str(),
                         G_CALLBACK(OnInputReached), this);
    }

    ~GtkWebEngine() override
    {
        if (revealSource_)
            g_source_remove(revealSource_);
        g_signal_handlers_disconnect_by_data(Content(), this);
        g_cancellable_cancel(cancel_);
        g_object_unref(cancel_);
        g_signal_handlers_disconnect_by_data(view_, this);
        doors_.reset();
        control_.reset();  // destroys the view
        g_object_unref(view_);
    }

    void Place(const Rect& r) override
    {
        const std::string size = std::to_string(r.width) + "x" + std::to_string(r.height);
        control_->Place(r);
        if (size == placedSize_)
            return;
        placedSize_ = size;
        // Frames drawn at the old size say nothing of the new one.
        if (veiled_ && frames_ != Frames::kNone)
            AskForFrames();
    }
    void Show(bool visible) override
    {
        Unveil();
        control_->Show(visible);
    }
    void ShowWhenDrawn() override
    {
        // WebKit draws only a view that is on screen: this one is, but
        // see-through and deaf to input until its page is there.
        if (!veiled_) {
            veiled_ = true;
            gtk_widget_set_opacity(view_, 0.0);
            gtk_widget_set_sensitive(view_, FALSE);
        }
        control_->Show(true);
        AskForFrames();
    }
    void Focus() override { control_->Focus(); }
    void Advise(WebEngineEvents* events) override
    {
        if (!events) {
            // Answers still on their way must not reach the old listener.
            g_cancellable_cancel(cancel_);
            g_object_unref(cancel_);
            cancel_ = g_cancellable_new();
        }
        events_ = events;
    }
    void LoadUri(const std::string& url) override { webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), url.c_str()); }
    void ShowFailure() override
    {
        // Our page takes the place of the load still on its way.
        const char* uri = webkit_web_view_get_uri(WebView());
        webkit_web_view_load_alternate_html(WebView(), FailedPage().c_str(), uri && *uri ? uri : "about:blank",
                                            nullptr);
    }

    void QueryMeta(const std::string& name) override
    {
        if (!events_)
            return;
        // The name goes into the script as a quoted literal; only plain
        // characters are accepted so that no code can be slipped in.
        for (char c : name)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_')) {
                events_->EngineMetaContent(name, std::string());
                return;
            }
        std::string script = "(function(n){var m=document.getElementsByTagName('meta');"
                             "for(var i=0;i<m.length;i++){if(m[i].name===n&&m[i].content)return m[i].content;}"
                             "return '';})('" +
                             name + "')";
        auto* query = new Query{this, name};
        webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view_), script.c_str(), -1, nullptr, nullptr, cancel_,
                                            OnMetaAnswer, query);
    }

private:
    // The page's process ended (a crash, or more memory than WebKit allows
    // it): our message takes the page's place and a loading picture ends.
    void PageLost() override
    {
        DebugLog("web: a page's process ended; our message shows in its place");
        ShowFailure();
        if (events_)
            events_->EngineLoadFailed();
    }

    struct Query {
        GtkWebEngine* self;
        std::string name;
    };

    // Asks the page for two frames of its own; an answer to an older ask
    // counts for nothing.
    void AskForFrames()
    {
        frames_ = Frames::kAsked;
        auto* ask = new FramesAsk{this, ++framesAsked_};
        webkit_web_view_call_async_javascript_function(WebView(), kTwoFramesScript, -1, nullptr, kOwnWorld, nullptr,
                                                       cancel_, OnFramesDrawn, ask);
    }

    struct FramesAsk {
        GtkWebEngine* self;
        unsigned number;
    };

    static void OnFramesDrawn(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<FramesAsk> ask(static_cast<FramesAsk*>(data));
        GError* error = nullptr;
        const std::string size = TakeText(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error));
        // Cancelled: the engine or its listener is gone.
        const bool gone = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        const bool failed = error != nullptr;
        if (error)
            g_error_free(error);
        GtkWebEngine* self = ask->self;
        if (gone || !self->veiled_ || ask->number != self->framesAsked_)
            return;
        // Laid out at another size: the view has been placed anew since, and
        // its page is drawn again. A page that cannot tell is shown as it is.
        if (!failed && size != self->placedSize_)
            return self->AskForFrames();
        self->frames_ = Frames::kDrawn;
        gtk_widget_queue_draw(self->view_);
    }

    // The view's next drawing after the page's frames holds them; the player
    // sees it from the one after.
    static gboolean OnViewDrawn(GtkWidget*, cairo_t*, gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        if (self->veiled_ && self->frames_ == Frames::kDrawn && !self->revealSource_)
            self->revealSource_ = g_idle_add(OnReveal, self);
        return FALSE;
    }

    static gboolean OnReveal(gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        self->revealSource_ = 0;
        self->Unveil();
        if (self->events_)
            self->events_->EnginePageDrawn();
        return G_SOURCE_REMOVE;
    }

    void Unveil()
    {
        if (revealSource_)
            g_source_remove(revealSource_);
        revealSource_ = 0;
        if (!veiled_)
            return;
        veiled_ = false;
        frames_ = Frames::kNone;
        ++framesAsked_;
        gtk_widget_set_sensitive(view_, TRUE);
        gtk_widget_set_opacity(view_, 1.0);
    }

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
            const bool top = webkit_response_policy_decision_is_main_frame_main_resource(response);
            if (uri && IsCommandAddress(uri))
                return self->TakeCommand(decision, uri, top);
            // Every frame's document passes here, however the page holds it
            // (an object or embed element, a frameset, a shadow root, a
            // frame its script wrote into another): where it came from is
            // known only now, after any redirects.
            if (!top && !self->FrameMayLoad(response)) {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            // What the view cannot show would be saved to the disk unasked:
            // such answers are dropped instead.
            if (webkit_response_policy_decision_is_mime_type_supported(response))
                return FALSE;
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri && IsCommandAddress(uri)) {
            // New windows and redirects come from no page of ours; a link
            // click is the top frame's only when its script world saw it,
            // and its report was counted already.
            const bool ownNavigation =
                type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !webkit_navigation_action_is_redirect(action);
            const bool linkClick =
                webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
            const LinkClicks::Taken click =
                ownNavigation ? self->clicks_.Take(uri, g_get_monotonic_time()) : LinkClicks::Taken::kNone;
            if (click == LinkClicks::Taken::kClicked)
                return self->TakeCommand(decision, uri, true);
            if (click == LinkClicks::Taken::kRefused) {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            // The player's own click or key that the page's script turns
            // into a command (a button whose handler sets the address) has
            // the player's bound and commands at once, as a link click does:
            // the player's next click could stop it on its way to its
            // response. WebKit's gesture alone says too much, as it lasts
            // into the page's timers: the navigation takes the press the
            // page last told of, one press for one command. A link click no
            // report accounts for came from a frame.
            // Anything else a page leads to a command (its script's address
            // or form in a loop) shares the page's bound with its script's
            // clicks, before it costs a load: the player's clicks still
            // command.
            const LinkClicks::Command command = self->clicks_.Navigation(
                ownNavigation && !linkClick && webkit_navigation_action_is_user_gesture(action), g_get_monotonic_time());
            if (!command.admitted)
                return self->DropCommand(decision, command.byPlayer);
            if (command.byPlayer)
                return self->TakeCommand(decision, uri, true);
            if (!ownNavigation || linkClick)
                return self->TakeCommand(decision, uri, false);
            // A script's command goes on to its response, where its frame is
            // known.
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        g_object_ref(decision);
        // A new window's address is the hook's too; the window itself is a
        // door (WebDoors.cpp).
        bool cancel = !self->events_ || self->events_->EngineBeforeNavigate(uri ? uri : "");
        if (cancel)
            webkit_policy_decision_ignore(decision);
        else
            webkit_policy_decision_use(decision);
        g_object_unref(decision);
        return TRUE;
    }

    static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            self->failed_ = false;
            // The frames asked for were the page's before; the next page is
            // asked once it has finished.
            ++self->framesAsked_;
            self->frames_ = Frames::kNone;
        } else if (event == WEBKIT_LOAD_COMMITTED) {
            self->clicks_.PageChanged();
            const char* uri = webkit_web_view_get_uri(self->WebView());
            if (self->events_)
                self->events_->EnginePageCommitted(uri ? uri : "");
        } else if (event == WEBKIT_LOAD_FINISHED) {
            // A failed load finishes too; it has been reported already.
            if (!self->failed_ && self->events_)
                self->events_->EngineLoadFinished();
            self->failed_ = false;
        }
    }

    static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        self->failed_ = true;
        if (!self->events_)
            return FALSE;
        // A load stopped on purpose (a newer one, an answer or a password
        // request refused here) leaves the page as it is, unless that leaves
        // none at all: WebKit then names no page, neither a shown one nor
        // one on its way. Any other failure shows our message in place of
        // the page.
        const bool stopped = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                             g_error_matches(error, WEBKIT_POLICY_ERROR,
                                             WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
                             g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
        const char* shown = webkit_web_view_get_uri(view);
        if (!stopped || !shown || !*shown)
            webkit_web_view_load_alternate_html(view, FailedPage().c_str(), uri, nullptr);
        self->events_->EngineLoadFailed();
        return stopped ? FALSE : TRUE;
    }

    static void OnMetaAnswer(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<Query> query(static_cast<Query*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (error) {
            // Cancelled: the engine or its listener is gone.
            bool gone = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_error_free(error);
            if (!gone && query->self->events_)
                query->self->events_->EngineMetaContent(query->name, std::string());
            return;
        }
        const std::string content = TakeText(value);
        if (query->self->events_)
            query->self->events_->EngineMetaContent(query->name, content);
    }

    // A script's answer as text (empty when it is none), released.
    static std::string TakeText(JSCValue* value)
    {
        std::string out;
        if (value && jsc_value_is_string(value)) {
            char* text = jsc_value_to_string(value);
            out = text ? text : "";
            g_free(text);
        }
        if (value)
            g_object_unref(value);
        return out;
    }

    WebKitWebView* WebView() const { return WEBKIT_WEB_VIEW(view_); }

    bool FrameMayLoad(WebKitResponsePolicyDecision* decision) const
    {
        const char* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(decision));
        return events_ && uri && events_->EngineFrameMayLoad(uri);
    }

    // A command address never loads: the decision is ignored, then the
    // listener hears of it (the address belongs to the decision, kept alive).
    gboolean TakeCommand(WebKitPolicyDecision* decision, const char* uri, bool topFrame)
    {
        g_object_ref(decision);
        webkit_policy_decision_ignore(decision);
        if (events_)
            events_->EngineCommand(uri, topFrame);
        g_object_unref(decision);
        return TRUE;
    }

    // A command over its bound never loads and no listener hears of it.
    gboolean DropCommand(WebKitPolicyDecision* decision, bool byPlayer)
    {
        webkit_policy_decision_ignore(decision);
        OverBound(byPlayer);
        return TRUE;
    }

    // Each refusal is logged once per view: a page in a loop goes on and on.
    // No address is logged.
    void OverBound(bool byPlayer)
    {
        if (byPlayer)
            LogOnce(playerRefusalLogged_, "web: game links were clicked more than " +
                                              std::to_string(LinkClicks::kPlayerClicksPerSecond) +
                                              " times a second; the rest were refused");
        else
            LogOnce(pageRefusalLogged_, "web: a page commanded the game more than " +
                                            std::to_string(LinkClicks::kPageCommandsPerSecond) +
                                            " times a second by itself; the rest were refused");
    }
    static void LogOnce(bool& logged, const std::string& line)
    {
        if (!logged)
            DebugLog(line);
        logged = true;
    }

    WebKitUserContentManager* Content() const { return webkit_web_view_get_user_content_manager(WebView()); }

    static void OnLinkClicked(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!jsc_value_is_object(value))
            return;
        JSCValue* url = jsc_value_object_get_property(value, "url");
        JSCValue* player = jsc_value_object_get_property(value, "player");
        JSCValue* over = jsc_value_object_get_property(value, "over");
        bool byPlayer = jsc_value_to_boolean(player);
        // A click the script cancelled over the bound is told of, not counted.
        bool refused = jsc_value_to_boolean(over);
        if (!refused && jsc_value_is_string(url)) {
            char* text = jsc_value_to_string(url);
            const LinkClicks::Command command = self->clicks_.Report(text ? text : "", byPlayer, g_get_monotonic_time());
            g_free(text);
            refused = !command.admitted;
            byPlayer = command.byPlayer;
        }
        if (refused)
            self->OverBound(byPlayer);
        g_object_unref(over);
        g_object_unref(player);
        g_object_unref(url);
    }

    // The player's own press, which no page can make: a script's click
    // comes to the view as no event of the display's. The extra events a
    // double or triple click adds are no presses of their own. It counts
    // once its page tells of it (OnInputReached).
    static gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        if (event->type == GDK_BUTTON_PRESS)
            static_cast<GtkWebEngine*>(data)->clicks_.Press();
        return FALSE;
    }
    // A key is a press too (Enter or an access key on a link or a button);
    // a modifier is only part of the key it goes with.
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data)
    {
        if (!event->is_modifier)
            static_cast<GtkWebEngine*>(data)->clicks_.Press();
        return FALSE;
    }

    static void OnInputReached(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
    {
        JSCValue* press = webkit_javascript_result_get_js_value(result);
        static_cast<GtkWebEngine*>(data)->clicks_.Reached(jsc_value_is_boolean(press) && jsc_value_to_boolean(press));
    }

    static void OnFrameStopped(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        LogOnce(self->frameStopLogged_,
                "web: a frame's navigation to neither http nor https (a game command among them) was stopped in its "
                "page");
    }

    GtkWidget* view_;
    std::unique_ptr<NativeControl> control_;
    GCancellable* cancel_;
    WebEngineEvents* events_ = nullptr;
    bool failed_ = false;
    LinkClicks clicks_;
    bool pageRefusalLogged_ = false;
    bool playerRefusalLogged_ = false;
    bool frameStopLogged_ = false;
    std::string placedSize_;
    bool veiled_ = false;      // on screen for WebKit, not for the player
    // The page's frames: not asked for (no page finished under the veil),
    // on their way, or drawn.
    enum class Frames { kNone, kAsked, kDrawn } frames_ = Frames::kNone;
    unsigned framesAsked_ = 0;
    guint revealSource_ = 0;
    std::unique_ptr<ViewDoors> doors_;
};

} // namespace

static std::unique_ptr<WebEngine> NewGtkWebEngine(NativeWindow& host)
{
    WebKitSettings* settings = NewWebSettings();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserStyleSheet* style =
        webkit_user_style_sheet_new(kHostStyle, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER,
                                    nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, style);
    webkit_user_style_sheet_unref(style);
    // Our scripts run in a world of their own: the click script in the top
    // frame only, the frame guard and the input script in every frame.
    webkit_user_content_manager_register_script_message_handler_in_world(content, kClickHandler, kOwnWorld);
    AddScript(content, kClickScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, kOwnWorld);
    webkit_user_content_manager_register_script_message_handler_in_world(content, kFrameStopHandler, kOwnWorld);
    AddScript(content, kFrameGuardScript.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, kOwnWorld);
    webkit_user_content_manager_register_script_message_handler_in_world(content, kInputHandler, kOwnWorld);
    AddScript(content, kInputScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, kOwnWorld);
    ApplyContentDoors(content, kOwnWorld);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedWebContext(), "settings",
                                              settings, "user-content-manager", content, nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    // Our own reference keeps the view valid even when its window goes first.
    g_object_ref_sink(view);
    std::unique_ptr<NativeControl> control = host.AddControl(view);
    if (!control) {
        gtk_widget_destroy(view);
        g_object_unref(view);
        return nullptr;
    }
    return std::make_unique<GtkWebEngine>(view, std::move(control));
}

} // namespace wui

// The module's one entry point; the caller owns the engine.
extern "C" __attribute__((visibility("default"))) wui::WebEngine* wui_new_web_engine(wui::NativeWindow* host)
{
    return host ? wui::NewGtkWebEngine(*host).release() : nullptr;
}

// Before the first engine: whether page processes run in WebKit's sandbox.
extern "C" __attribute__((visibility("default"))) void wui_web_sandbox(int on) { wui::SetSharedWebContextSandboxed(on != 0); }
