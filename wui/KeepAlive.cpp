#include "wui/KeepAlive.h"

#include <algorithm>

#include "platform/Descriptors.h"

#include "wui/HostWindow.h"
#include "wui/NativeWindow.h"

namespace wui {

KeepAlive& KeepAlive::GetObjects()
{
    static KeepAlive registry;
    return registry;
}

void KeepAlive::Unregister(KeepAliveObject* object)
{
    objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
}

bool KeepAlive::IsRegistered(const KeepAliveObject* object) const
{
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void KeepAlive::Process()
{
    // Once a turn, what a library opened since the last one without the
    // close-on-exec mark gets it, for starts that pass us by.
    platform::SealDescriptors();
    if (NativeBackend* native = NativeBackend::GetIfCreated())
        native->Pump();
    // Handlers may open and close windows and objects while we walk: walk
    // copies and skip whatever has gone meanwhile.
    std::vector<HostWindow*> hosts = HostWindow::Registry();
    for (HostWindow* h : hosts)
        if (HostWindow::IsRegistered(h))
            h->ProcessQueued();
    KeepAlive& self = GetObjects();
    if (self.objects_.empty())
        return;
    std::vector<KeepAliveObject*> objects = self.objects_;
    for (KeepAliveObject* o : objects)
        if (self.IsRegistered(o))
            o->Process();
}

KeepAliveObject::KeepAliveObject() { KeepAlive::GetObjects().Register(this); }

KeepAliveObject::~KeepAliveObject() { KeepAlive::GetObjects().Unregister(this); }

} // namespace wui
