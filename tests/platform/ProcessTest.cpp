// Reading a link whole: a target that fills the room it is read into may
// have been cut short, and a cut path would name another place (the folder
// above the program's, say), so it counts as unread.
#include "platform/Process.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

TEST(Process, ALinkIsReadWholeOrNotAtAll)
{
    const size_t room = 64;
    const struct {
        const char* name;
        size_t length;  // of the target; 0: no link at all
        bool whole;
    } cases[] = {
        {"short", 10, true},
        {"one short of the room", room - 1, true},
        {"fills the room", room, false},
        {"longer than the room", room + 40, false},
        {"no link", 0, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = dir / c.name;
        std::string target;
        for (size_t i = 0; target.size() < c.length; ++i)
            target += (i % 8 == 0) ? '/' : static_cast<char>('a' + i % 26);
        if (c.length > 0) {
            ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        }
        EXPECT_EQ(platform::ReadLinkWhole(link, room), c.whole ? target : std::string());
    }
}

TEST(Process, TheProgramsOwnPathIsAbsolute)
{
    const std::string self = platform::ExecutablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self[0], '/');
    EXPECT_EQ(access(self.c_str(), X_OK), 0) << self;
}
