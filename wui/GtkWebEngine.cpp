// The embedded browser on WebKitGTK: a WebKitWebView in a host window's
// control layer.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "wui/NativeWindow.h"
#include "wui/WebEngine.h"

namespace wui {

namespace {

// The page draws no scroll bars of its own; the dialog is sized to it.
const char kHostStyle[] = "::-webkit-scrollbar { display: none; }";

class GtkWebEngine : public WebEngine {
public:
    GtkWebEngine(GtkWidget* view, std::unique_ptr<NativeControl> control)
        : view_(view), control_(std::move(control)), cancel_(g_cancellable_new())
    {
        g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
    }

    ~GtkWebEngine() override
    {
        g_cancellable_cancel(cancel_);
        g_object_unref(cancel_);
        g_signal_handlers_disconnect_by_data(view_, this);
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
    struct Query {
        GtkWebEngine* self;
        std::string name;
    };

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // What the view cannot show would be saved to the disk unasked:
            // such answers are dropped instead.
            if (webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision)))
                return FALSE;
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        g_object_ref(decision);
        bool cancel = !self->events_ || self->events_->EngineBeforeNavigate(uri ? uri : "");
        // Pages open no browser windows of their own.
        if (cancel || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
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
        } else if (event == WEBKIT_LOAD_FINISHED) {
            // A failed load finishes too; it has been reported already.
            if (!self->failed_ && self->events_)
                self->events_->EngineLoadFinished();
            self->failed_ = false;
        }
    }

    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        self->failed_ = true;
        if (self->events_)
            self->events_->EngineLoadFailed();
        return FALSE;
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

    GtkWidget* view_;
    std::unique_ptr<NativeControl> control_;
    GCancellable* cancel_;
    WebEngineEvents* events_ = nullptr;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<WebEngine> CreateGtkWebEngine(NativeWindow& host)
{
    WebKitSettings* settings = webkit_settings_new();
    // Drawn in software: these dialogs are small and GL may be missing.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserStyleSheet* style =
        webkit_user_style_sheet_new(kHostStyle, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER,
                                    nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, style);
    webkit_user_style_sheet_unref(style);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, "user-content-manager",
                                              content, nullptr));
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
