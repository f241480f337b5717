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

// A seal leaves a window: a descriptor another thread opens without the mark
// after it reaches a child started a moment later. So a start we make
// ourselves closes in the child whatever it is not handed: every descriptor
// above 2 but the `count` in `kept`. Async-signal-safe, for a child between
// fork and exec. At most kMaxKept are kept.
constexpr int kMaxKept = 8;
void CloseDescriptorsBut(const int* kept, int count);

// The same by listing /proc/self/fd; CloseDescriptorsBut falls back on it
// where the kernel cannot close a range in one call.
void CloseDescriptorsButByListing(const int* kept, int count);

// For starts we do not make ourselves (a library's launcher that hands on
// every descriptor without the mark), the window is closed for our own
// threads: code that may open descriptors without the mark, because its
// opener does not let us ask (a library's own), runs holding an
// UnmarkedOpening; such a start holds a SealedLaunch from its seal until its
// child exists. Many openings may run at once, a launch runs alone; an
// opening never holds another (a launch waiting would keep the second out).
class UnmarkedOpening {
public:
    UnmarkedOpening();
    ~UnmarkedOpening();
    UnmarkedOpening(const UnmarkedOpening&) = delete;
    UnmarkedOpening& operator=(const UnmarkedOpening&) = delete;
};

// Waits for the openings under way, then seals.
class SealedLaunch {
public:
    SealedLaunch();
    ~SealedLaunch();
    SealedLaunch(const SealedLaunch&) = delete;
    SealedLaunch& operator=(const SealedLaunch&) = delete;
};

} // namespace platform
