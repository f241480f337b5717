/*
 * Checks how Config reads an ini file into "Section.key" values, answers typed getters with a
 * fallback, and writes changes back with Save. A load or save that fails prints a line starting
 * "config parse error: " or "config write error: " to standard output and returns false. The path
 * given to Load is kept even when the load fails, so a later Save targets it. A Config that was
 * never loaded has no path and refuses both Reload and Save. The last two tests fix what happens
 * when the path holds a FIFO, a device, a directory, an oversized file or a symbolic link.
 */
#include "base/Config.h"

#include "support/HangGuard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Config, TypedGetters)
{
    TempDir dir;
    // The ini text mixes true spellings, false ones, an empty value, and integers that are whole,
    // signed or followed by junk; each getter below is checked against it.
    std::string path = dir.Write("a.ini",
        "[Config]\nt1=TRUE\nt2=Yes\nt3=1\nf1=0\nf2=on\nempty=\nn=150\nbad=12x\nneg=-3\n");
    Config c;
    ASSERT_TRUE(c.Load(path));
    EXPECT_TRUE(c.GetBool("Config.t1", false));
    EXPECT_TRUE(c.GetBool("Config.t2", false));
    EXPECT_TRUE(c.GetBool("Config.t3", false));
    EXPECT_FALSE(c.GetBool("Config.f1", true));
    // A value that is present but not a true spelling reads false rather than the default true, so
    // "on" does not count as true.
    EXPECT_FALSE(c.GetBool("Config.f2", true));
    c.SetString("Config.f3", " 1 ");  // the reader trims; blanks set in code are kept
    EXPECT_FALSE(c.GetBool("Config.f3", true));
    // An empty value falls back to the default, unlike the unrecognized values above.
    EXPECT_TRUE(c.GetBool("Config.empty", true));
    EXPECT_TRUE(c.GetBool("Config.missing", true));
    EXPECT_EQ(c.GetInt("Config.n", 50), 150);
    // A number followed by other text is rejected whole and yields the default 50, not 12.
    EXPECT_EQ(c.GetInt("Config.bad", 50), 50);
    EXPECT_EQ(c.GetInt("Config.neg", 50), -3);
    EXPECT_EQ(c.GetString("Config.missing", "d"), "d");
}

TEST(Config, ParseErrorsArePrintedAndReportedFalse)
{
    TempDir dir;
    Config c;
    testing::internal::CaptureStdout();
    // TempDir's / joins the name onto its folder; no file is written there, so this load fails.
    EXPECT_FALSE(c.Load(dir / "missing.ini"));
    // A key repeated within one section is an error, not a last-one-wins overwrite.
    EXPECT_FALSE(c.Load(dir.Write("dup.ini", "[A]\nk=1\nk=2\n")));
    // The section header is never closed.
    EXPECT_FALSE(c.Load(dir.Write("junk.ini", "[A\nk=1\n")));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("config parse error: "), std::string::npos);
    // No failed file left values behind: dup.ini had k=1 before its duplicate, yet A.k still gives
    // the default.
    EXPECT_EQ(c.GetInt("A.k", 9), 9);
    Config empty;
    // Never loaded, so there is no path to reload from or save to.
    EXPECT_FALSE(empty.Reload());
    EXPECT_FALSE(empty.Save());
}

TEST(Config, SaveKeepsOtherSections)
{
    TempDir dir;
    std::string path = dir.Write("o.ini", "[Other]\nkeep=me\n[Config]\nBackSnd=10\n");
    Config c;
    ASSERT_TRUE(c.Load(path));
    // One new key and one changed key in Config; Save must write both while carrying [Other] over
    // untouched.
    c.SetBool("Config.close_snd", true);
    c.SetInt("Config.BackSnd", 77);
    ASSERT_TRUE(c.Save());
    // A fresh Config rereads the file, so these checks see what Save wrote rather than what is in
    // memory.
    Config back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.GetString("Other.keep", ""), "me");
    EXPECT_EQ(back.GetInt("Config.BackSnd", 0), 77);
    EXPECT_TRUE(back.GetBool("Config.close_snd", false));
}

TEST(Config, SaveIntoMissingFolderFails)
{
    TempDir dir;
    Config c;
    // Fails because the folder is missing, yet the path is kept for Save.
    c.Load(dir / "nofolder/x.ini");
    c.SetInt("Config.BackSnd", 1);
    testing::internal::CaptureStdout();
    // Save does not create the folder; it fails and prints the write error.
    EXPECT_FALSE(c.Save());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("config write error: "), std::string::npos);
    EXPECT_FALSE(std::ifstream(dir / "nofolder/x.ini").good());
    EXPECT_EQ(c.GetInt("Config.BackSnd", 0), 1) << "the value stays in memory";
}

// Something that is not a file in place of an ini file: refused at once, as a
// file that cannot be read, instead of blocking or reading without end.
TEST(Config, OnlyRegularFilesAreRead)
{
    TempDir dir;
    // A FIFO stands where an options file would be; its folders come from writing the neighbour
    // file on the next line.
    const std::string fifo = dir / "config/Users/12/408/GameConfig.ini";
    dir.Write("config/Users/12/408/keep", "");
    // mkfifo needs the folders created on the previous line.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // kMaxFileBytes value bytes plus the "[A]\nk=" prefix and final newline put this file over the
    // size limit, so it is refused for its size alone.
    const std::string large = dir.Write("large.ini", "[A]\nk=" + std::string(Config::kMaxFileBytes, 'v') + "\n");
    // Each case pairs a path with a release action handed to ReturnsWithoutBlocking. For the FIFO,
    // opening and closing a writer wakes a reader blocked in open and then gives it end of file,
    // so a Load that did block still ends. /dev/null is a device, /dev/zero is a device without
    // end, and the folder is a directory.
    struct Case {
        std::string path;
        std::function<void()> release;
    } cases[] = {
        {fifo, [&] { close(open(fifo.c_str(), O_WRONLY)); }},
        {"/dev/null", [] {}},
        {"/dev/zero", [] {}},
        {dir.path(), [] {}},
        {large, [] {}},
    };
    for (const Case& c : cases) {
        Config config;
        // Starts true so that a Load which never returns also fails the EXPECT_FALSE below.
        bool loaded = true;
        testing::internal::CaptureStdout();
        const bool returned = ReturnsWithoutBlocking([&] { loaded = config.Load(c.path); }, c.release);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(returned) << c.path;
        EXPECT_FALSE(loaded) << c.path;
        EXPECT_NE(out.find("config parse error: "), std::string::npos) << c.path;
    }

    // Saving onto the FIFO fails the same way and leaves it a FIFO.
    Config options;
    testing::internal::CaptureStdout();
    // Load fails on the FIFO but keeps its path, which is the target Save uses next.
    const bool loadReturned = ReturnsWithoutBlocking([&] { options.Load(fifo); }, cases[0].release);
    options.SetInt("Config.BackSnd", 5);
    bool saved = true;
    // If Save blocks on the FIFO, the reader in the release lets it finish, so the checks below
    // see its real result.
    const bool saveReturned = ReturnsWithoutBlocking([&] { saved = options.Save(); }, [&] {
        // Takes what a blocked writer writes, to its end.
        int fd = open(fifo.c_str(), O_RDONLY);
        char buf[256];
        while (read(fd, buf, sizeof buf) > 0) {
        }
        close(fd);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(loadReturned);
    EXPECT_TRUE(saveReturned);
    // Save reports failure instead of writing into the FIFO or replacing it.
    EXPECT_FALSE(saved);
    EXPECT_NE(out.find("config write error: "), std::string::npos) << out;
    struct stat st {};
    // stat is enough here: a FIFO still at the path shows that Save put no regular file over it.
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A link in the options file's place is replaced by the file, never followed:
// neither the file it names nor a file at a dangling link's target is written.
TEST(Config, SaveReplacesALinkInsteadOfWritingThroughIt)
{
    TempDir dir;
    const std::string victim = dir.Write("victim.txt", "precious\n");
    const std::string dangling = dir / "created-by-nobody";
    // The first pass uses a link to an existing file; the second uses a dangling link to a path
    // that does not exist.
    for (const std::string& target : {victim, dangling}) {
        SCOPED_TRACE(target);
        const std::string options = dir / "config/Users/12/408/GameConfig.ini";
        dir.Write("config/Users/12/408/keep", "");
        // Removes what the previous pass saved, since symlink fails on an existing path; on the
        // first pass there is nothing to remove and the error is ignored.
        unlink(options.c_str());
        ASSERT_EQ(symlink(target.c_str(), options.c_str()), 0);
        Config config;
        // Through the dangling link the load fails, but the path is kept for Save.
        config.Load(options);
        config.SetInt("Config.BackSnd", 5);
        // Unlike the FIFO, a link is not refused: Save succeeds.
        ASSERT_TRUE(config.Save());

        struct stat st {};
        // lstat looks at the path itself; stat would follow a link to its target.
        ASSERT_EQ(lstat(options.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link became the options file";
        Config again;
        ASSERT_TRUE(again.Load(options));
        EXPECT_EQ(again.GetInt("Config.BackSnd", 0), 5);
        std::ifstream in(victim);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "precious\n");
        EXPECT_NE(access(dangling.c_str(), F_OK), 0);
        // Nothing but the file and its neighbour is left in the folder.
        int entries = 0;
        // Counts everything but keep; any second file left in the folder beside the options file
        // raises the count above one.
        for (const auto& e : std::filesystem::directory_iterator(dir / "config/Users/12/408"))
            entries += e.path().filename() != "keep";
        EXPECT_EQ(entries, 1);
    }
}
