#pragma once
// The browser's web context and view settings are made here only: the
// sandbox trial makes its own with these as well, so that its launch of a
// page process is the browser's.
#include <webkit2/webkit2.h>

namespace wui {

// A context that keeps cache, cookies and storage in memory, with the game's
// scheme and the context's doors; its page processes run in WebKit's sandbox
// when asked, which must be decided before its first process starts.
WebKitWebContext* NewWebContext(bool sandboxed);
// The one context all the program's browsers share, made on first use; its
// page processes run in WebKit's sandbox as last set before that.
WebKitWebContext* SharedWebContext();
void SetSharedWebContextSandboxed(bool sandboxed);
// A view's settings, with their doors.
WebKitSettings* NewWebSettings();

} // namespace wui
