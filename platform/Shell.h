#pragma once
#include <string>

namespace platform {

// Hands a path or URL to the desktop's opener (xdg-open), without a shell and
// without waiting for it: an ended opener is reaped by a later call. Returns
// false when the opener could not be started.
bool ShellOpen(const std::string& target);

// True for "http://" and "https://" URLs (scheme compared ignoring case).
// Text that comes from a peer or a page may only be opened when this holds.
bool IsWebUrl(const std::string& text);

// Collects the openers that have ended since they were started.
void ReapFinishedOpeners();

} // namespace platform
