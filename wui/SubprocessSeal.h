#pragma once

namespace wui {

// WebKit starts its network and page processes, bubblewrap and the bus
// proxies as GLib subprocesses, handing on every descriptor not marked
// close-on-exec, from deep inside whatever call of ours or turn of the loop
// led there; a library may have opened one without the mark a moment
// before. From this call on, every GLib subprocess seals the program's
// descriptors as it starts, while our own openers that cannot mark what
// they open wait; what its launcher hands on still arrives.
void SealBeforeEverySubprocess();

} // namespace wui
