#pragma once
// The browser module's warm-up, as the program and the module both name it.

namespace wui {

// What the first page would otherwise pay on one of the table's frames, in
// the order it is done: each step runs once, on the UI thread.
enum class WarmUpStep : int {
    kDone = 0,
    // WebKit's own start, with the shared context.
    kContext,
    // Its first view.
    kView,
    // That view's first load, which starts the context's processes.
    kLoad,
    // Waits for that load and then drops the view: costs the UI thread
    // nothing, so nothing need wait for it.
    kLoaded,
};

} // namespace wui
