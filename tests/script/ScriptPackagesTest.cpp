/*
 * Tests how a ScriptHost finds and runs script packages under a root folder for a key. A package
 * is a folder holding Config.xml with a TimeRange and a Script element. The fixture writes such
 * folders into a TempDir, and each one's script appends "[folder]" to the Lua global `ran`, so
 * reading `ran` shows which packages ran and in what order. The time zone is pinned and the host's
 * clock is fixed at 2015-03-10 10:15:30 local time. Ranges before, around and after that instant
 * then decide which packages run now, which wait, and which folders Close removes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/script/ScriptTestSupport.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TempDir.h"

namespace {

// access with F_OK checks presence only, not permissions; used after Close to see which package
// folders were removed.
bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

class ScriptPackages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before Local, whose mktime reads TZ, so the fixed clock means the same instant
        // on every machine.
        PinTimeZone();
        // The host's clock returns t.now, so a test makes a waiting package due by moving this
        // value and loading again.
        t.now = Local(2015, 3, 10, 10, 15, 30);
        t.host.SetRootPath(root.path());
        // Init creates the Lua state; MissingRootOrUninitialisedHostDoesNothing shows a host
        // without it runs nothing.
        t.host.Init();
    }

    // A package whose script appends its folder name to the global `ran`.
    void Package(const std::string& folder, const std::string& range, const std::string& script = "main.lua",
                 const std::string& code = "")
    {
        root.Write(folder + "/Config.xml",
                   "<?xml version=\"1.0\"?>\n<Config>" + range + "<Script file=\"" + script + "\"/></Config>\n");
        // An empty or absolute script name gets no file in the folder: an absolute name points at
        // a file written elsewhere, and an empty one names no file at all.
        if (script.empty() || script[0] == '/') {
            return;
        }
        // `ran or ''` lets the first package start the string; e.g. Room12 then room12.new leaves
        // "[Room12][room12.new]".
        root.Write(folder + "/" + script, code.empty() ? "ran = (ran or '') .. '[" + folder + "]'" : code);
    }

    static std::string Range(const std::string& start, const std::string& end)
    {
        return "<TimeRange start=\"" + start + "\" end=\"" + end + "\"/>";
    }

    // GlobalString gives "" when `ran` is unset, so "nothing ran" compares equal to "".
    std::string Ran() { return GlobalString(t.host, "ran"); }

    TestHost t;
    TempDir root;
    // Covers all of 2015, so it contains the fixed clock.
    const std::string open = Range("2015-01-01 00:00:00", "2015-12-31 23:59:59");
};

TEST_F(ScriptPackages, FolderStemMatchesTheKeyIgnoringCase)
{
    // Room123 and Room12x must not match, and room12.new must. Room12.a.b must not match either,
    // which fits a stem cut at the last dot (Room12.a). Room12.txt is a plain file, not a folder.
    for (const char* folder : {"Room12", "room12.new", "Room123", "Room12x", "Room12.a.b", "Activity"}) {
        Package(folder, open);
    }
    root.Write("Room12.txt", "a file, not a package");
    t.host.LoadScripts("Room12");
    const std::string ran = Ran();
    EXPECT_NE(ran.find("[Room12]"), std::string::npos);
    EXPECT_NE(ran.find("[room12.new]"), std::string::npos);
    // The length check rules out any further entry without naming each one.
    EXPECT_EQ(ran.size(), std::string("[Room12][room12.new]").size()) << ran;

    // No memory of loaded packages: the same key runs them again.
    t.host.LoadScripts("ROOM12");
    // The upper-case key matches too, and every package runs a second time, doubling the length.
    EXPECT_EQ(Ran().size(), 2 * ran.size());
}

TEST_F(ScriptPackages, TimeRangesDecideRunWaitOrDelete)
{
    struct Case {
        const char* folder;
        std::string range;
        // Whether "[folder]" appears in `ran` after LoadScripts.
        bool runs;
        // Whether the folder still exists after Close.
        bool keptAfterClose;
    } cases[] = {
        {"Activity.open", open, true, true},
        {"Activity.endsnow", Range("2015-01-01 00:00:00", "2015-03-10 10:15:30"), true, true},
        {"Activity.ended", Range("2015-01-01 00:00:00", "2015-03-10 10:15:29"), false, false},
        {"Activity.tomorrow", Range("2015-03-11 00:00:00", "2015-12-31 00:00:00"), false, true},
        {"Activity.reversed", Range("2015-12-31 00:00:00", "2015-06-01 00:00:00"), false, false},
        {"Activity.norange", "", false, false},
        {"Activity.nostart", "<TimeRange end=\"2015-12-31 00:00:00\"/>", false, false},
        {"Activity.noend", "<TimeRange start=\"2015-01-01 00:00:00\"/>", false, false},
        {"Activity.badmonth", Range("2015-13-01 00:00:00", "2015-12-31 00:00:00"), false, true},
        {"Activity.notime", Range("2015-01-01", "2015-12-31"), false, true},
    };
    // endsnow ends exactly at the clock and still runs, so the end is inclusive; ended, one second
    // earlier, is removed. Reversed and incomplete ranges are removed too, while future and
    // unparseable ones are kept.
    for (const Case& c : cases) {
        Package(c.folder, c.range);
    }
    // Unparseable XML, a config without the expected elements, and an empty script name are not in
    // `cases`; each is only checked to survive Close.
    root.Write("Activity.badxml/Config.xml", "<Config><TimeRange");
    root.Write("Activity.noconfig/Config.xml", "<Other/>");
    Package("Activity.noscript", open, "");

    t.host.LoadScripts("Activity");
    const std::string ran = Ran();
    for (const Case& c : cases) {
        EXPECT_EQ(ran.find(std::string("[") + c.folder + "]") != std::string::npos, c.runs) << c.folder;
    }
    // The unreadable range is logged once, with the config's full path.
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "Unreadable time range in " + root.path() + "/Activity.badmonth/Config.xml"), 1);

    // Removal is expected only from Close, so existence is checked after it.
    t.host.Close();
    for (const Case& c : cases) {
        EXPECT_EQ(Exists(root / c.folder), c.keptAfterClose) << c.folder;
    }
    EXPECT_TRUE(Exists(root / "Activity.badxml"));
    EXPECT_TRUE(Exists(root / "Activity.noconfig"));
    EXPECT_TRUE(Exists(root / "Activity.noscript"));
}

// A description nested tens of thousands of elements deep is a broken file:
// the package is ignored and stays on disk.
TEST_F(ScriptPackages, DeeplyNestedDescriptionIsIgnored)
{
    std::string deep = "<Config>" + open + "<Script file=\"main.lua\"/>";
    // 60000 levels of <a> after an otherwise valid description; the whole package must be rejected
    // while Activity.next still runs.
    for (int i = 0; i < 60000; ++i) {
        deep += "<a>";
    }
    for (int i = 0; i < 60000; ++i) {
        deep += "</a>";
    }
    root.Write("Activity.deep/Config.xml", deep + "</Config>");
    root.Write("Activity.deep/main.lua", "ran = (ran or '') .. '[deep]'");
    Package("Activity.next", open);
    t.host.LoadScripts("Activity");
    EXPECT_EQ(Ran(), "[Activity.next]");
    t.host.Close();
    EXPECT_TRUE(Exists(root / "Activity.deep"));
}

// A FIFO named as a package's script is refused at once instead of waited on.
TEST_F(ScriptPackages, ScriptThatIsNoFileIsNotWaitedOn)
{
    root.Write("Activity.fifo/Config.xml", "<Config>" + open + "<Script file=\"fifo.lua\"/></Config>");
    const std::string fifo = root / "Activity.fifo/fifo.lua";
    // Opening a FIFO for reading blocks until a writer appears.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Package("Activity.next", open);
    // Should LoadScripts hang, release opens the FIFO for writing, which frees the blocked reader,
    // and the guard returns false.
    EXPECT_TRUE(ReturnsWithoutBlocking([&] { t.host.LoadScripts("Activity"); },
                                       [&] { close(::open(fifo.c_str(), O_WRONLY)); }));
    EXPECT_EQ(Ran(), "[Activity.next]");
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "Lua error: cannot open " + fifo + ": not a regular file"), 1);
}

TEST_F(ScriptPackages, WaitingPackageRunsOnceItsStartHasCome)
{
    Package("Match7", Range("2015-03-10 12:00:00", "2015-03-10 13:00:00"));
    t.host.LoadScripts("Match7");
    EXPECT_EQ(Ran(), "");
    // At exactly the start time the same key runs it, so the start is inclusive.
    t.now = Local(2015, 3, 10, 12, 0, 0);
    t.host.LoadScripts("Match7");
    EXPECT_EQ(Ran(), "[Match7]");
}

TEST_F(ScriptPackages, ScriptPathsRelativeAndAbsolute)
{
    Package("Activity.sub", open, "lua/deep/run.lua");
    TempDir elsewhere;
    // Write returns the file's path, which begins with '/', so Package writes no script of its
    // own.
    const std::string absolute = elsewhere.Write("abs.lua", "ran = (ran or '') .. '[abs]'");
    Package("Activity.abs", open, absolute);
    t.host.LoadScripts("Activity");
    const std::string ran = Ran();
    EXPECT_NE(ran.find("[Activity.sub]"), std::string::npos);
    EXPECT_NE(ran.find("[abs]"), std::string::npos);
}

TEST_F(ScriptPackages, ScriptErrorsAreLoggedAndTheNextPackageStillRuns)
{
    // A syntax error, a non-string error object, and a missing file each add one log line, and
    // none stops Activity.d.
    Package("Activity.a", open, "main.lua", "this is not lua");
    Package("Activity.b", open, "main.lua", "error({})");
    Package("Activity.c", open, "missing.lua");
    ::unlink((root / "Activity.c/missing.lua").c_str());
    Package("Activity.d", open);
    t.host.LoadScripts("Activity");

    EXPECT_EQ(Ran(), "[Activity.d]");
    ASSERT_EQ(t.log.size(), 3u);
    std::sort(t.log.begin(), t.log.end());
    for (const std::string& line : t.log) {
        EXPECT_EQ(line.rfind("Lua error: ", 0), 0u) << line;
    }
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "Lua error: (error object is a table value)"), 1);
    EXPECT_NE(std::find_if(t.log.begin(), t.log.end(),
                           [&](const std::string& l) { return l.find("Activity.a/main.lua:1:") != std::string::npos; }),
              t.log.end());
    EXPECT_NE(std::find_if(t.log.begin(), t.log.end(),
                           [&](const std::string& l) { return l.find("missing.lua") != std::string::npos; }),
              t.log.end());
    // After three failed scripts the Lua stack must be empty, with no error values left behind.
    EXPECT_EQ(lua_gettop(t.host.GetState()), 0);
}

TEST_F(ScriptPackages, MissingRootOrUninitialisedHostDoesNothing)
{
    Package("Activity", open);
    // Never given Init, so LoadScripts finds no Lua state to run in.
    ScriptHost idle;
    idle.SetRootPath(root.path());
    idle.LoadScripts("Activity");
    // A root that does not exist yields no packages.
    t.host.SetRootPath(root / "nowhere");
    t.host.LoadScripts("Activity");
    EXPECT_EQ(Ran(), "");
}

} // namespace
