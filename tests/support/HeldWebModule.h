#pragma once
// A browser module whose load does not end until a test lets it
// (HeldWebModule.cpp), for the start's run tests: placed as the program's
// module, its library's start notes "held <pid>", a line, in the file that
// kHeldNotes names, and returns only once that file with kReleased appended
// exists: never, where the test makes none. It has none of the module's
// entry points: once let go, the program finds it lacking. Without kHeldNotes
// it does not wait.
namespace heldmodule {

constexpr char kHeldNotes[] = "TC_HELD_MODULE_NOTES";
constexpr char kReleased[] = ".released";

} // namespace heldmodule
