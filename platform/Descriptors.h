#pragma once

namespace platform {

// Nothing the program holds reaches a program it starts, but what a start
// hands over on purpose: every descriptor above 2 is close-on-exec, whoever
// opened it (we, a library, or whoever started us). This is the one place
// that decides it; it is called at the start and wherever a child may be
// started.

// Marks every descriptor above 2 close-on-exec. Async-signal-safe, so a
// freshly forked child may call it too.
void SealDescriptors();

// The same by listing /proc/self/fd, where the kernel cannot do it in one
// call; SealDescriptors falls back on it by itself.
void SealDescriptorsByListing();

} // namespace platform
