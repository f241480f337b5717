// Reading a file by its name in a folder the program holds open: only a
// regular file there, never what a link in its place points at.
#include "platform/RegularFile.h"

#include "support/HangGuard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

TEST(RegularFile, InAnOpenFolderOnlyARegularFileIsRead) {
    TempDir dir;
    dir.Write("elsewhere.json", "theirs");
    dir.Write("file.json", "ours");
    dir.Write("big.json", std::string(101, 'x'));
    ASSERT_EQ(symlink((dir / "elsewhere.json").c_str(), (dir / "link.json").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    struct Case {
        const char* name;
        bool ok;
        const char* text;   // what is read
        const char* reason; // part of the error text when refused
    } cases[] = {
        {"file.json", true, "ours", ""},
        {"link.json", false, "", "Too many levels of symbolic links"},
        {"fifo.json", false, "", "not a regular file"},
        {"missing.json", false, "", "No such file"},
        {"big.json", false, "", "larger than 100 bytes"},
    };
    for (const Case& c : cases) {
        std::string text = "stale", error;
        bool ok = !c.ok;
        EXPECT_TRUE(ReturnsWithoutBlocking([&] { ok = ReadRegularFileIn(folder, c.name, 100, text, error); },
                                           [&] { close(open((dir / "fifo.json").c_str(), O_WRONLY)); }))
            << c.name;
        EXPECT_EQ(ok, c.ok) << c.name << ": " << error;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    close(folder);
}
