#include "wui/webkit/WebContext.h"

#include "wui/WebEngine.h"
#include "wui/webkit/WebDoors.h"

namespace wui {

namespace {

// The game's scheme answers with nothing: it only carries commands. Those
// that are valid addresses and not top-frame link clicks (a script's
// location.href) are taken from the response's policy decision, where the
// frame is known.
void OnCommandRequest(WebKitURISchemeRequest* request, gpointer)
{
    GInputStream* empty = g_memory_input_stream_new();
    webkit_uri_scheme_request_finish(request, empty, 0, "text/plain");
    g_object_unref(empty);
}

} // namespace

WebKitWebContext* NewWebContext(bool sandboxed)
{
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    if (sandboxed)
        webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_register_uri_scheme(context, kCommandScheme, OnCommandRequest, nullptr, nullptr);
    ApplyContextDoors(context);
    return context;
}

namespace {
// Whether page processes run in WebKit's sandbox: the program's trial
// decides before the shared context is made.
bool sharedSandboxed = false;
} // namespace

// All browsers share one context, which keeps everything in memory for the
// program's run: addresses carry the session key and must not reach the
// disk. A page may lead anywhere: its process runs in WebKit's sandbox where
// the trial found that it can.
WebKitWebContext* SharedWebContext()
{
    static WebKitWebContext* context = NewWebContext(sharedSandboxed);
    return context;
}

void SetSharedWebContextSandboxed(bool sandboxed) { sharedSandboxed = sandboxed; }

WebKitSettings* NewWebSettings()
{
    WebKitSettings* settings = webkit_settings_new();
    // Drawn in software: these dialogs are small and GL may be missing.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    ApplySettingDoors(settings);
    return settings;
}

} // namespace wui
