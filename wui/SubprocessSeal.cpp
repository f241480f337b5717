#include "wui/SubprocessSeal.h"

#include <gio/gio.h>

#include <mutex>

#include "platform/Descriptors.h"

namespace wui {

namespace {

using InitFunction = gboolean (*)(GInitable*, GCancellable*, GError**);
InitFunction g_spawn = nullptr;

// A subprocess starts in its initialisation; from the seal until it has
// started, none of our openers that cannot mark what they open runs.
gboolean SealThenSpawn(GInitable* initable, GCancellable* cancellable, GError** error)
{
    platform::SealedLaunch sealed;
    return g_spawn(initable, cancellable, error);
}

} // namespace

void SealBeforeEverySubprocess()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The class stays for the program's life: its table is ours to amend.
        gpointer subprocess = g_type_class_ref(G_TYPE_SUBPROCESS);
        auto* initable = static_cast<GInitableIface*>(g_type_interface_peek(subprocess, G_TYPE_INITABLE));
        if (initable && initable->init && initable->init != &SealThenSpawn) {
            g_spawn = initable->init;
            initable->init = &SealThenSpawn;
        }
    });
}

} // namespace wui
