// The embedded browser on WebKitGTK: a WebKitWebView placed in a host
// window's GtkFixed control layer.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <string>

#include "wui/WebEngine.h"

namespace wui {

namespace {

class GtkWebEngine : public WebEngine {
public:
    GtkWebEngine(GtkWidget* fixed, WebEngineEvents* events) : events_(events)
    {
        WebKitSettings* settings = webkit_settings_new();
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        view_ = webkit_web_view_new_with_settings(settings);
        g_object_unref(settings);
        // Our own reference keeps the view valid even when the host window
        // is torn down first.
        g_object_ref_sink(view_);
        cancel_ = g_cancellable_new();
        g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
        fixed_ = fixed;
        g_object_add_weak_pointer(G_OBJECT(fixed_), reinterpret_cast<gpointer*>(&fixed_));
        gtk_fixed_put(GTK_FIXED(fixed_), view_, 0, 0);
    }

    ~GtkWebEngine() override
    {
        g_cancellable_cancel(cancel_);
        g_object_unref(cancel_);
        g_signal_handlers_disconnect_by_data(view_, this);
        if (fixed_)
            g_object_remove_weak_pointer(G_OBJECT(fixed_), reinterpret_cast<gpointer*>(&fixed_));
        gtk_widget_destroy(view_);
        g_object_unref(view_);
    }

    void LoadUri(const std::string& url) override { webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), url.c_str()); }

    void Place(const Rect& r) override
    {
        if (!fixed_)
            return;
        gtk_fixed_move(GTK_FIXED(fixed_), view_, r.x, r.y);
        gtk_widget_set_size_request(view_, std::max(1, r.width), std::max(1, r.height));
    }

    void Show(bool visible) override { gtk_widget_set_visible(view_, visible); }

    void Focus() override { gtk_widget_grab_focus(view_); }

    void QueryMeta(const std::string& name) override
    {
        // The name goes into the script as a quoted literal; only plain
        // characters are accepted so the page cannot be given code.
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
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        g_object_ref(decision);
        bool cancel = self->events_->EngineBeforeNavigate(uri ? uri : "");
        if (cancel || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            webkit_policy_decision_ignore(decision);  // pages open no browser windows of their own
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
            if (!self->failed_)
                self->events_->EngineLoadFinished();
            self->failed_ = false;
        }
    }

    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data)
    {
        auto* self = static_cast<GtkWebEngine*>(data);
        self->failed_ = true;
        self->events_->EngineLoadFailed();
        return FALSE;
    }

    static void OnMetaAnswer(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<Query> query(static_cast<Query*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (error) {
            // A cancelled query means the engine is gone.
            bool gone = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_error_free(error);
            if (!gone)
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
        query->self->events_->EngineMetaContent(query->name, content);
    }

    WebEngineEvents* events_;
    GtkWidget* view_ = nullptr;
    GtkWidget* fixed_ = nullptr;
    GCancellable* cancel_ = nullptr;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<WebEngine> CreateGtkWebEngine(void* controlContainer, WebEngineEvents* events)
{
    if (!controlContainer)
        return nullptr;
    return std::make_unique<GtkWebEngine>(static_cast<GtkWidget*>(controlContainer), events);
}

} // namespace wui
