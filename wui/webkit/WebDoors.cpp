// The browser's doors: every signal, setting and option of WebKitGTK 4.1
// through which a page could open native UI, take input from outside itself,
// ask the player anything or reach outside its dialog, with what we decide.
// A door stays shut unless the game's own pages need it; none of them does.
//
// Left out on purpose, as no door of that kind:
// - the view's load-changed, load-failed and decide-policy: the engine's own
//   navigation (commands and their bound, frames from elsewhere, our message
//   for a page that cannot load); load-failed-with-tls-errors is left
//   unhandled, so such a load fails and our message shows;
// - ready-to-show, run-as-modal, close: only for views a page opens, and
//   none opens (create below);
// - mouse-target-changed, resource-load-started, submit-form,
//   context-menu-dismissed, leave-fullscreen, insecure-content-detected: they
//   only tell (WebKit itself blocks scripts and frames over plain http in an
//   https page); web-process-crashed: replaced by web-process-terminated;
// - user-message-received (view and context), initialize-web-extensions:
//   only a web extension talks to them, and the extensions folder is never
//   set; initialize-notification-permissions: unhandled, so no origin starts
//   with a grant; automation-started: automation is off below;
// - the favicon database (never set, so there is none), the process model,
//   proxies, languages and memory settings;
// - fonts, zoom, scrolling, images, storage (in memory for the run), WebGL
//   (they draw inside the dialog), hyperlink auditing (a ping is a request
//   like any fetch), the user agent and hardware acceleration (the
//   engine's); WebKit's other features (webkit_settings_get_all_features)
//   that are on by default draw, lay out, store, fetch or run scripts inside
//   the page; those that reach the desktop, its devices or its sound have a
//   row below;
// - the content manager's script messages: our own, in our script world.
#include "wui/webkit/WebDoors.h"

#include <cstring>
#include <string>

#include "base/DebugLog.h"

namespace wui {

enum class DoorKind {
    kViewSignal,     // where: a signal of each view; act: its handler
    kViewCall,       // act: done to each view once it is made
    kContextSignal,  // where: a signal of the shared context; act: its handler
    kContextCall,    // act: done to the shared context once
    kSetting,        // where: a boolean WebKitSettings property, set to on
    kFeature,        // where: a WebKit feature's identifier, set to on
    kContent,        // act: done to each view's content manager
};

struct Door {
    const char* door;      // what a page would get through it, as the log names it
    DoorKind kind;
    const char* where;     // WebKit's signal, setting, feature or call
    const char* decision;
    GCallback act;         // what carries the decision out
    gboolean on;           // settings and features
    const char* why;
};

namespace {

using Watch = ViewDoors::Watch;

// Once per door and view (for the context, per run): a page may knock again
// and again.
gboolean Refused(gpointer data)
{
    auto* watch = static_cast<Watch*>(data);
    if (!watch->logged) {
        watch->logged = true;
        DebugLog(std::string("web: a page's ") + watch->door->door + " was refused");
    }
    return TRUE;
}

gboolean DenyPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer data)
{
    webkit_permission_request_deny(request);
    return Refused(data);
}

// Pages ask this routinely before they ask for a permission: not logged.
gboolean AnswerDenied(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer)
{
    webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_DENIED);
    return TRUE;
}

gboolean CancelAuthentication(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data)
{
    webkit_authentication_request_cancel(request);
    return Refused(data);
}

gboolean CancelFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data)
{
    webkit_file_chooser_request_cancel(request);
    return Refused(data);
}

gboolean CancelColourChooser(WebKitWebView*, WebKitColorChooserRequest* request, gpointer data)
{
    webkit_color_chooser_request_cancel(request);
    return Refused(data);
}

gboolean CloseOptionMenu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle*, gpointer data)
{
    webkit_option_menu_close(menu);
    return Refused(data);
}

// Answered at once as a player who says no would: an alert is seen, confirm
// is false, prompt null; a page being left is left, so that no page keeps the
// game from sending its dialog elsewhere.
gboolean AnswerScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
{
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    return Refused(data);
}

gboolean NoContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer data)
{
    return Refused(data);
}

gboolean NoPrint(WebKitWebView*, WebKitPrintOperation*, gpointer data) { return Refused(data); }

GtkWidget* NoNewView(WebKitWebView*, WebKitNavigationAction*, gpointer data)
{
    Refused(data);
    return nullptr;
}

gboolean NoNotification(WebKitWebView*, WebKitNotification*, gpointer data) { return Refused(data); }

void PageEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    // Ended by us, with its view.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        return;
    static_cast<Watch*>(data)->host->PageLost();
}

// The view's own handler would run after ours and show the tooltip anyway.
gboolean NoTooltip(GtkWidget* view, gint, gint, gboolean, GtkTooltip*, gpointer)
{
    g_signal_stop_emission_by_name(view, "query-tooltip");
    return FALSE;
}

void NoDropTarget(GtkWidget* view) { gtk_drag_dest_unset(view); }

void CancelDownload(WebKitWebContext*, WebKitDownload* download, gpointer data)
{
    webkit_download_cancel(download);
    Refused(data);
}

void ViewerCache(WebKitWebContext* context)
{
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}
void NoSpellChecking(WebKitWebContext* context) { webkit_web_context_set_spell_checking_enabled(context, FALSE); }
void NoAutomation(WebKitWebContext* context) { webkit_web_context_set_automation_allowed(context, FALSE); }
void FailOnTlsErrors(WebKitWebContext* context)
{
    webkit_website_data_manager_set_tls_errors_policy(webkit_web_context_get_website_data_manager(context),
                                                      WEBKIT_TLS_ERRORS_POLICY_FAIL);
}

// Frames inside a page never lead the top page away: a frame from elsewhere
// that the player has clicked in could otherwise send the top page to a
// command, and the top page's loads are taken as its own. Every iframe of the
// top page is sandboxed before its document loads (the flags are read when it
// does) and again whenever the page adds one or touches the attribute. What
// frames may do otherwise stays: scripts, forms, dialogs and pop-ups (which
// never open here). Same-origin stays allowed: a frame of the page's own
// origin could lift its sandbox with it, but such a frame can script the top
// page directly anyway; frames from elsewhere keep their own origin and
// cannot reach the attribute. A page's own sandbox only loses the tokens
// that lead the top page or let a pop-up out of it.
#define TC_FRAME_FIX                                                                                     \
    "var ours='allow-forms allow-modals allow-popups allow-same-origin allow-scripts';"                  \
    "var leads=/^allow-(top-navigation.*|popups-to-escape-sandbox)$/i;"                                   \
    "function want(f){var v=f.getAttribute('sandbox');"                                                   \
    "return v===null?ours:v.split(/\\s+/).filter(function(t){return t&&!leads.test(t);}).join(' ');}" \
    "function fix(f){var w=want(f);if(f.getAttribute('sandbox')!==w)f.setAttribute('sandbox',w);}"
const char kFrameScript[] =
    "(function(){" TC_FRAME_FIX
    "function scan(n){if(n.nodeType!==1)return;if(n.localName==='iframe'){fix(n);return;}"
    "var l=n.getElementsByTagName('iframe');for(var i=0;i<l.length;i++)fix(l[i]);}"
    "new MutationObserver(function(ms){for(var i=0;i<ms.length;i++){var m=ms[i];"
    "if(m.type==='attributes'){if(m.target.localName==='iframe')fix(m.target);}"
    "else for(var j=0;j<m.addedNodes.length;j++)scan(m.addedNodes[j]);}})"
    ".observe(document,{childList:true,subtree:true,attributes:true,attributeFilter:['sandbox']});"
    "})();";
// The top page's observer cannot see into shadow roots (a closed one, or one
// its markup declares, is out of any script's reach), so each document a
// frame of the top page loads from an address checks its own element: one
// that came without the sandbox stops before its first script and stays
// stopped, its element sandboxed for the frame's next load. Loading it again
// sandboxed would send its request (a form's among them) a second time.
// Only documents of the page's own origin see their element, and those
// could script the top page anyway. Deeper frames inherit their parent's
// sandbox. A blank frame, or one the page wrote into (which has the page's
// address but came by no navigation), holds only what the page itself put
// there. Only an iframe takes a sandbox: on a frame, an object or an embed
// the attribute does nothing but load the document again.
const char kFrameSelfScript[] =
    "(function(){var f=window.frameElement,p=window.performance;"
    "if(!f||f.localName!=='iframe'||parent!==top||!/^https?:$/.test(location.protocol)||"
    "(p&&p.getEntriesByType&&!p.getEntriesByType('navigation').length))return;" TC_FRAME_FIX
    "if(f.getAttribute('sandbox')!==want(f)){stop();fix(f);}})();";
#undef TC_FRAME_FIX

void SandboxFrames(WebKitUserContentManager* content, const char* world)
{
    AddScript(content, kFrameScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, world);
    AddScript(content, kFrameSelfScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, world);
}

// Copy and cut reach the clipboard only on the player's own keys (Ctrl+C,
// Ctrl+Insert, Ctrl+X, Shift+Delete) while they are down, in any frame: a
// script's copy command, even on the player's click, is stopped before the
// page's handlers see it and copies nothing (a copy event whose default is
// prevented and that carries no data leaves the clipboard as it was).
const char kCopyScript[] =
    "(function(){var key=null;"
    "addEventListener('keydown',function(e){"
    "key=e.isTrusted&&((e.ctrlKey&&/^(c|x|insert)$/i.test(e.key))||(e.shiftKey&&e.key==='Delete'))?e:null;"
    "if(key)setTimeout(function(){key=null;},0);},true);"
    "addEventListener('keyup',function(){key=null;},true);"
    "function guard(e){if(key)return;e.stopImmediatePropagation();e.preventDefault();}"
    "addEventListener('copy',guard,true);addEventListener('cut',guard,true);})();";

void GuardCopy(WebKitUserContentManager* content, const char* world)
{
    AddScript(content, kCopyScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, world);
}

// WebKit puts any range selection of a page into the X selection (PRIMARY,
// what a middle click pastes), a script's as well as the player's, and
// cannot tell them apart. What it puts there (by data, with no owner, unlike
// the toolkit's own text fields) is taken back as soon as the display says
// so.
void OnPrimaryOwner(GtkClipboard* primary, GdkEvent*, gpointer)
{
    if (!gdk_selection_owner_get_for_display(gtk_clipboard_get_display(primary), GDK_SELECTION_PRIMARY) ||
        gtk_clipboard_get_owner(primary))
        return;
    gtk_clipboard_clear(primary);
    static bool logged = false;
    if (!logged) {
        logged = true;
        DebugLog("web: a selection in a page was taken back from the X selection");
    }
}

void ReleasePrimary(WebKitWebContext*)
{
    g_signal_connect(gtk_clipboard_get(GDK_SELECTION_PRIMARY), "owner-change", G_CALLBACK(OnPrimaryOwner), nullptr);
}

#define TC_ACT(f) reinterpret_cast<GCallback>(f)
using K = DoorKind;

const Door kDoors[] = {
    // What a page can start on its own or on the player's click.
    {"drop", K::kViewCall, "gtk_drag_dest_unset (drag-motion, drag-drop)", "no view is a drop target",
     TC_ACT(NoDropTarget), FALSE,
     "a link dropped from another page or program would load in the dialog, a command among them, as if the "
     "page had asked; a dropped file would reach the page"},
    {"password request", K::kViewSignal, "authenticate", "cancelled, for every origin and frame",
     TC_ACT(CancelAuthentication), FALSE,
     "WebKit's own password dialog would ask the player in a server's words, and cannot tell a frame; the "
     "game's pages ask for none"},
    {"permission request", K::kViewSignal, "permission-request", "denied, of every kind", TC_ACT(DenyPermission),
     FALSE,
     "pointer lock (WebKit allows it unasked) would keep the table's clicks; notifications, camera and "
     "microphone, screen, geolocation, clipboard, device list, media keys, other sites' data and media "
     "plugins reach outside the dialog"},
    {"permission query", K::kViewSignal, "query-permission-state", "answered: denied", TC_ACT(AnswerDenied), FALSE,
     "the answer matches what a request gets"},
    {"file chooser", K::kViewSignal, "run-file-chooser", "cancelled", TC_ACT(CancelFileChooser), FALSE,
     "a window over most of the table that reads the player's files; the game's pages upload nothing"},
    {"colour chooser", K::kViewSignal, "run-color-chooser", "cancelled", TC_ACT(CancelColourChooser), FALSE,
     "a window over the table; the game's pages have no colour input"},
    {"option menu", K::kViewSignal, "show-option-menu", "closed unshown", TC_ACT(CloseOptionMenu), FALSE,
     "a pop-up as long as the page likes, over the table; the game's pages have no <select>, and the keyboard "
     "still changes one"},
    {"script dialog", K::kViewSignal, "script-dialog", "answered at once: no, and a page being left is left",
     TC_ACT(AnswerScriptDialog), FALSE,
     "it asks the player in the page's words, and while the loading picture shows it would hold the page "
     "hidden for good"},
    {"context menu", K::kViewSignal, "context-menu", "none", TC_ACT(NoContextMenu), FALSE,
     "its items open windows, save files and inspect the page; the game's pages need none"},
    {"print request", K::kViewSignal, "print", "refused", TC_ACT(NoPrint), FALSE,
     "the print dialog runs a loop of its own over the table, which stands still until the player answers; "
     "a page could ask again at once"},
    {"new window", K::kViewSignal, "create", "no view", TC_ACT(NoNewView), FALSE,
     "pages open no browser windows of their own; the navigation hook has seen the address already"},
    {"notification", K::kViewSignal, "show-notification", "not shown", TC_ACT(NoNotification), FALSE,
     "a desktop notification outside the dialog (the permission is denied first)"},
    {"process", K::kViewSignal, "web-process-terminated", "our message in the page's place", TC_ACT(PageEnded), FALSE,
     "a crashed or oversized page would leave the dialog blank, or its loading picture showing for good"},
    {"tooltip", K::kViewSignal, "query-tooltip", "none", TC_ACT(NoTooltip), FALSE,
     "a window of the page's text that may reach beyond the dialog"},
    {"frame navigation", K::kContent, "user scripts (our script world: the top frame, and each frame's own)",
     "every iframe of the top page sandboxed without top navigation; one in a shadow root, out of our reach "
     "until its document starts, stops there unrun and is sandboxed from its next load (WebKit sandboxes no "
     "other kind)",
     TC_ACT(SandboxFrames),
     FALSE, "a frame the player clicked in could send the top page to a command"},
    {"copy command", K::kContent, "user script (every frame, our script world): copy and cut events",
     "copies only on the player's own copy and cut keys", TC_ACT(GuardCopy), FALSE,
     "a script's copy after one click would put its text into the player's clipboard"},

    {"download", K::kContextSignal, "download-started", "cancelled", TC_ACT(CancelDownload), FALSE,
     "pages save no files"},
    {"cache", K::kContextCall, "webkit_web_context_set_cache_model", "document viewer", TC_ACT(ViewerCache), FALSE,
     "no process cache: a closed page's process ends with it"},
    {"spell checking", K::kContextCall, "webkit_web_context_set_spell_checking_enabled", "off",
     TC_ACT(NoSpellChecking), FALSE, "it would read what the player types into dictionaries of the desktop's"},
    {"automation", K::kContextCall, "webkit_web_context_set_automation_allowed", "off", TC_ACT(NoAutomation), FALSE,
     "no remote control of the dialogs"},
    {"certificate error", K::kContextCall, "webkit_website_data_manager_set_tls_errors_policy", "the load fails",
     TC_ACT(FailOnTlsErrors), FALSE, "a page with a bad certificate shows our message, never itself"},
    {"selection", K::kContextCall, "owner-change of the toolkit's PRIMARY clipboard",
     "what a page selects is taken back from the X selection at once", TC_ACT(ReleasePrimary), FALSE,
     "a script's selection, made with no click at all, would be what a middle click pastes in a terminal; "
     "the player's own selection goes too, and the copy keys still copy it"},

    {"full screen", K::kSetting, "enable-fullscreen", "off", nullptr, FALSE,
     "a page's full screen would be its dialog's window over the whole table"},
    {"pop-up", K::kSetting, "javascript-can-open-windows-automatically", "off", nullptr, FALSE,
     "no window without a click"},
    {"clipboard", K::kSetting, "javascript-can-access-clipboard", "off", nullptr, FALSE,
     "scripts read and write no clipboard; the player's own keys still copy and paste"},
    {"async clipboard", K::kFeature, "AsyncClipboardAPI", "off", nullptr, FALSE,
     "navigator.clipboard writes and reads the clipboard on a click"},
    {"paste request", K::kFeature, "DOMPasteAccessRequests", "off", nullptr, FALSE,
     "a script's paste would ask the player to let it read the clipboard"},
    {"inspector", K::kSetting, "enable-developer-extras", "off", nullptr, FALSE, "no inspector window"},
    {"modal dialog", K::kSetting, "allow-modal-dialogs", "off", nullptr, FALSE, "no window that holds the table"},
    {"camera and microphone", K::kSetting, "enable-media-stream", "off", nullptr, FALSE,
     "devices outside the page (their permission is denied too)"},
    {"peer connection", K::kSetting, "enable-webrtc", "off", nullptr, FALSE,
     "connections to peers outside the page's servers"},
    {"media keys", K::kSetting, "enable-encrypted-media", "off", nullptr, FALSE,
     "the desktop's content decryption modules"},
    {"console", K::kSetting, "enable-write-console-messages-to-stdout", "off", nullptr, FALSE,
     "pages write nothing into the program's output"},
    {"local files", K::kSetting, "allow-file-access-from-file-urls", "off", nullptr, FALSE,
     "pages load only over http and https"},
    {"local files", K::kSetting, "allow-universal-access-from-file-urls", "off", nullptr, FALSE,
     "pages load only over http and https"},
    {"cross-origin access", K::kSetting, "disable-web-security", "off: origins stay apart", nullptr, FALSE,
     "the game's pages are told from others by their origin"},
    {"data address", K::kSetting, "allow-top-navigation-to-data-urls", "off", nullptr, FALSE,
     "a page of no origin in the top frame"},
    {"history gestures", K::kSetting, "enable-back-forward-navigation-gestures", "off", nullptr, FALSE,
     "the game leads its dialogs, not swipes"},
    {"spatial navigation", K::kSetting, "enable-spatial-navigation", "off", nullptr, FALSE,
     "arrow keys stay the page's"},
    {"page cache", K::kSetting, "enable-page-cache", "off", nullptr, FALSE,
     "a page left behind ends, not kept running in the background"},
    {"scripts", K::kSetting, "enable-javascript-markup", "on", nullptr, TRUE, "the game's pages are scripts"},
    {"gamepad", K::kFeature, "Gamepads", "off", nullptr, FALSE, "input from devices outside the page"},
    {"wake lock", K::kFeature, "ScreenWakeLockAPI", "off", nullptr, FALSE, "it would keep the desktop awake"},
    {"speech", K::kFeature, "SpeechSynthesisAPI", "off", nullptr, FALSE,
     "the desktop's speech engine speaks the page's words, with no click; no game page speaks"},
    {"speech input", K::kFeature, "SpeechRecognition", "off", nullptr, FALSE, "the microphone"},
    {"media controls", K::kFeature, "MediaSession", "off", nullptr, FALSE,
     "the page becomes a player in the desktop's media controls and takes its media keys"},
    {"screen capture", K::kFeature, "ScreenCapture", "off", nullptr, FALSE, "the player's screen"},
    {"device list", K::kFeature, "MediaDevices", "off", nullptr, FALSE, "the names of the desktop's cameras, "
     "microphones and speakers"},
    {"sharing", K::kFeature, "WebShare", "off", nullptr, FALSE, "the desktop's share dialog"},
    {"push", K::kFeature, "PushAPI", "off", nullptr, FALSE, "messages from a server while no page shows"},
    {"badge", K::kFeature, "AppBadge", "off", nullptr, FALSE, "a badge on the desktop's launcher"},
    {"location", K::kFeature, "GeolocationAPI", "on", nullptr, TRUE,
     "asked for, it is denied like every permission; the page sees an ordinary refusal"},
    {"notifications", K::kFeature, "Notifications", "on", nullptr, TRUE,
     "asked for, it is denied like every permission, and none shows"},
    {"pointer lock", K::kFeature, "PointerLock", "on", nullptr, TRUE,
     "asked for, it is denied like every permission (WebKit would grant it unasked)"},
    {"sound", K::kFeature, "WebAudio", "on", nullptr, TRUE,
     "through the desktop's sound server, as the game's own pages may play it"},
    {"media", K::kFeature, "Media", "on", nullptr, TRUE,
     "audio and video through the desktop's sound server, as the game's own pages may play them"},
    {"suggestion list", K::kFeature, "DataListElement", "off", nullptr, FALSE,
     "an input's <datalist> opens a pop-up over the table; the game's pages have none"},
};

#undef TC_ACT

void SetFeature(WebKitSettings* settings, const Door& door)
{
    WebKitFeatureList* all = webkit_settings_get_all_features();
    bool found = false;
    for (gsize i = 0; i < webkit_feature_list_get_length(all) && !found; ++i) {
        WebKitFeature* feature = webkit_feature_list_get(all, i);
        if (std::strcmp(webkit_feature_get_identifier(feature), door.where) == 0) {
            webkit_settings_set_feature_enabled(settings, feature, door.on);
            found = true;
        }
    }
    webkit_feature_list_unref(all);
    // A WebKit without the feature has no such door.
    if (!found)
        DebugLog(std::string("web: this WebKit has no feature ") + door.where);
}

} // namespace

void AddScript(WebKitUserContentManager* content, const char* source, WebKitUserContentInjectedFrames frames,
               const char* world)
{
    WebKitUserScript* script = webkit_user_script_new_for_world(
        source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

void ApplyContextDoors(WebKitWebContext* context)
{
    // The context lasts the run, and so do its watches.
    static Watch watches[sizeof kDoors / sizeof kDoors[0]];
    for (size_t i = 0; i < sizeof kDoors / sizeof kDoors[0]; ++i) {
        const Door& door = kDoors[i];
        if (door.kind == K::kContextSignal) {
            watches[i].door = &door;
            g_signal_connect(context, door.where, door.act, &watches[i]);
        } else if (door.kind == K::kContextCall) {
            reinterpret_cast<void (*)(WebKitWebContext*)>(door.act)(context);
        }
    }
}

void ApplySettingDoors(WebKitSettings* settings)
{
    for (const Door& door : kDoors) {
        if (door.kind == K::kSetting)
            g_object_set(settings, door.where, door.on, nullptr);
        else if (door.kind == K::kFeature)
            SetFeature(settings, door);
    }
}

void ApplyContentDoors(WebKitUserContentManager* content, const char* world)
{
    for (const Door& door : kDoors)
        if (door.kind == K::kContent)
            reinterpret_cast<void (*)(WebKitUserContentManager*, const char*)>(door.act)(content, world);
}

ViewDoors::ViewDoors(GtkWidget* view, DoorHost& host) : view_(view)
{
    for (const Door& door : kDoors)
        count_ += door.kind == K::kViewSignal;
    watches_.reset(new Watch[count_]);
    size_t n = 0;
    for (const Door& door : kDoors) {
        if (door.kind == K::kViewCall) {
            reinterpret_cast<void (*)(GtkWidget*)>(door.act)(view);
        } else if (door.kind == K::kViewSignal) {
            Watch& watch = watches_[n++];
            watch.door = &door;
            watch.host = &host;
            watch.handler = g_signal_connect(view, door.where, door.act, &watch);
        }
    }
}

ViewDoors::~ViewDoors()
{
    for (size_t i = 0; i < count_; ++i)
        g_signal_handler_disconnect(view_, watches_[i].handler);
}

} // namespace wui
