#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// A program we start gets nothing of ours but what it is handed: its
// standard streams (ours, /dev/null, or a descriptor given) and the
// descriptors listed, which it finds at 3, 4, ... in their order. Everything
// else above 2 is closed in the child, however lately another thread opened
// it and whether it carries the close-on-exec mark or not.
struct ChildStart {
    static constexpr int kOurs = -1;     // the stream as the program has it
    static constexpr int kNothing = -2;  // /dev/null
    static constexpr int kFirstHanded = 3;

    std::vector<std::string> argv;       // argv[0] is looked up on PATH when it holds no '/'
    int streams[3] = {kOurs, kOurs, kOurs};
    std::vector<int> handed;
    bool ownGroup = false;               // a process group of its own, no signal blocked
};

// The child's id; -1 with errno set when it could not be started.
pid_t StartChild(const ChildStart& start);

} // namespace platform
