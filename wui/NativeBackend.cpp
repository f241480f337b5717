/*
 * Holds the process-wide native backend. Get makes it lazily, trying GTK first and falling back to
 * a headless fake. An atomic pointer mirrors the owning slot, so GetIfCreated and WakeUiThread can
 * read it without creating a backend.
 */
#include <atomic>

#include "wui/FakeNativeBackend.h"
#include "wui/NativeWindow.h"
#include "wui/Trace.h"

namespace wui {

namespace {
std::unique_ptr<NativeBackend>& Slot()
{
    static std::unique_ptr<NativeBackend> backend;
    return backend;
}
std::atomic<NativeBackend*> g_backend{nullptr};
} // namespace

NativeBackend& NativeBackend::Get()
{
    auto& slot = Slot();
    if (!slot) {
        slot = CreateGtkBackend();
        if (!slot) {
            Trace("wui: no display; toolkit windows run headless");
            slot = std::make_unique<FakeNativeBackend>();
        }
        g_backend = slot.get();
    }
    return *slot;
}

NativeBackend* NativeBackend::GetIfCreated() { return g_backend.load(); }

void NativeBackend::Install(std::unique_ptr<NativeBackend> backend)
{
    auto& slot = Slot();
    // The mirror is cleared before the old backend is destroyed, then pointed at the new one.
    g_backend = nullptr;
    slot = std::move(backend);
    g_backend = slot.get();
}

void NativeBackend::WakeUiThread()
{
    if (NativeBackend* b = g_backend.load())
        b->WakeUp();
}

} // namespace wui
