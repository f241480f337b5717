// The embedded browser on WebKitGTK: a WebKitWebView in a host window's
// control layer. Built as a module of its own and loaded with the first page
// (CreateGtkWebEngine), so that a start without pages never maps WebKit.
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

// Our scripts run in the top frame only, in a script world of our own that
// the pages' scripts cannot reach.
const char kOwnWorld[] = "game-host";

// Link clicks of the top frame, told from our own world: a command link
// often is no valid address ("PopWebDlg:http://..." reads as a bad port), so
// it never loads and its navigation is all WebKit shows of it, with no word
// of its frame. Reports are bounded here, before they leave the page: a
// click over the bound is cancelled, as its command would be refused anyway,
// so a page clicking in a loop sends neither reports nor navigations. The
// page's own clicks (never trusted) get their share only; the player's keep
// the rest. Our world's clock and globals are out of the page's reach.
const char kClickHandler[] = "gameLink";
const std::string kClickScript =
    "(function(){var sent=[];addEventListener('click',function(e){"
    "var a=e.target&&e.target.closest?e.target.closest('a[href],area[href]'):null;"
    "if(!a||!/^\\s*vornix:/i.test(a.href))return;"
    "var now=performance.now();while(sent.length&&now-sent[0]>=1000)sent.shift();"
    "if(sent.length>=(e.isTrusted?" +
    std::to_string(LinkClicks::kReportsPerSecond) + ":" + std::to_string(LinkClicks::kPageReportsPerSecond) +
    ")){e.preventDefault();return;}"
    "sent.push(now);webkit.messageHandlers.gameLink.postMessage(String(a.href));},true);})();";

// What a page that cannot load shows instead of the engine's own English
// page, which names the address (and with it the session key it may carry).
#define TC_FAILED_TEXT "页面加载失败，请稍后再试。"
const char kFailedPage[] =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" TC_FAILED_TEXT "</title></head>"
    "<body style='margin:0;height:100vh;display:flex;align-items:center;justify-content:center;"
    "background:#fff;color:#333;font:16px sans-serif'>" TC_FAILED_TEXT "</body></html>";
#undef TC_FAILED_TEXT

// Whether page processes run in WebKit's sandbox: the program's trial
// decides before the first engine is made (wui_web_sandbox).
bool sandboxOn = false;

// All browsers share one context, which keeps everything in memory for the
// program's run: addresses carry the session key and must not reach the
// disk. A page may lead anywhere: its process runs in WebKit's sandbox where
// the trial found that it can.
WebKitWebContext* SharedContext()
{
    static WebKitWebContext* context = NewWebContext(sandboxOn);
    return context;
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
        g_signal_connect(Content(), (std::string("script-message-received::") + kClickHandler).c_str(),
                         G_CALLBACK(OnLinkClicked), this);
    }

    ~GtkWebEngine() override
    {
        g_signal_handlers_disconnect_by_data(Content(), this);
        g_cancellable_cancel(cancel_);
        g_object_unref(cancel_);
        g_signal_handlers_disconnect_by_data(view_, this);
        doors_.reset();
        control_.reset();  // destroys the view
        g_object_unref(view_);
    }

    void Place(const Rect& r) override { control_->Place(r); }
    void Show(bool visible) override { control_->Show(visible); }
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
        webkit_web_view_load_alternate_html(WebView(), kFailedPage, uri && *uri ? uri : "about:blank", nullptr);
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
            // and its report was bounded already.
            const bool ownNavigation =
                type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !webkit_navigation_action_is_redirect(action);
            if (ownNavigation && self->ClickedOnTop(uri))
                return self->TakeCommand(decision, uri, true);
            // Anything else a page leads to a command (its script's address
            // or form in a loop) is bounded here, before it costs a load, and
            // apart from the clicks: the player's still command.
            if (!self->clicks_.Unreported(g_get_monotonic_time()))
                return self->DropCommand(decision);
            if (!ownNavigation ||
                webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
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
        } else if (event == WEBKIT_LOAD_COMMITTED) {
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
            webkit_web_view_load_alternate_html(view, kFailedPage, uri, nullptr);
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
        std::string content;
        if (value && jsc_value_is_string(value)) {
            char* text = jsc_value_to_string(value);
            content = text ? text : "";
            g_free(text);
        }
        if (value)
            g_object_unref(value);
        if (query->self->events_)
            query->self->events_->EngineMetaContent(query->name, content);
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

    // A command over the bound never loads and no listener hears of it.
    gboolean DropCommand(WebKitPolicyDecision* decision)
    {
        webkit_policy_decision_ignore(decision);
        // Once per view: a page in a loop goes on and on. No address is
        // logged.
        if (!dropLogged_) {
            dropLogged_ = true;
            DebugLog("web: a page led to game commands more than " +
                     std::to_string(LinkClicks::kPageNavigationsPerSecond) + " times a second; the rest were refused");
        }
        return TRUE;
    }

    WebKitUserContentManager* Content() const { return webkit_web_view_get_user_content_manager(WebView()); }

    static void OnLinkClicked(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!jsc_value_is_string(value))
            return;
        char* text = jsc_value_to_string(value);
        self->clicks_.Report(text ? text : "", g_get_monotonic_time());
        g_free(text);
    }

    // True once for a command link the top frame's own click asked for.
    bool ClickedOnTop(const std::string& url) { return clicks_.Take(url, g_get_monotonic_time()); }

    GtkWidget* view_;
    std::unique_ptr<NativeControl> control_;
    GCancellable* cancel_;
    WebEngineEvents* events_ = nullptr;
    bool failed_ = false;
    LinkClicks clicks_;
    bool dropLogged_ = false;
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
    // Only the top frame gets our scripts, in a world of their own.
    webkit_user_content_manager_register_script_message_handler_in_world(content, kClickHandler, kOwnWorld);
    WebKitUserScript* script =
        webkit_user_script_new_for_world(kClickScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kOwnWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    ApplyContentDoors(content, kOwnWorld);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedContext(), "settings",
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
extern "C" __attribute__((visibility("default"))) void wui_web_sandbox(int on) { wui::sandboxOn = on != 0; }
