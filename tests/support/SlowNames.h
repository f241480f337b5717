#pragma once
// A name server that takes its time, for the tests (SlowNames.cpp): a lookup
// of a name ending in kSlowSuffix notes the name, a line, in the file that
// kSlowNotes names, and answers 127.0.0.1 only after kSlowSeconds seconds
// (30 when unset), or as soon as the notes' file with kReleased appended
// exists. Every other name goes to the system's resolver. Linked into a test
// program, or preloaded into another (the slow_names module).
namespace slownames {

constexpr char kSlowSuffix[] = ".slow.test";
constexpr char kSlowNotes[] = "TC_SLOW_NAMES_NOTES";
constexpr char kSlowSeconds[] = "TC_SLOW_NAMES_SECONDS";
constexpr char kReleased[] = ".released";

} // namespace slownames
