// The build lays out the program folder while tests, and clients started
// from it, may be reading it: a builder that rewrites a file in place leaves
// it empty or cut while it writes (a table test once failed on it with
// "no built art"). So a second build over the first must leave every earlier
// file whole for whoever still holds it, and put the new one in its place
// once: a file put there twice was there unfinished in between.
#include "support/FolderListing.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

struct BuilderRow {
    const char* name;
    const char* setup;    // shell line run once before the builds
    const char* build;    // shell line of the builder, run twice
    const char* watched;  // the folder whose files the builder writes, under the test's
};
void PrintTo(const BuilderRow& row, std::ostream* os) { *os << row.name; }

// $B: the build folder, $S: the source folder, $D: the test's folder; the
// outline list stays outside the watched folder, as the build keeps it.
const char kDraw[] = "\"$B/tools/arttool/arttool\" \"$D/bin/Resources\" \"$D/outlines.txt\"";
const std::vector<BuilderRow> kBuilders = {
    {"Art", "true",
     "\"$B/tools/arttool/arttool\" \"$D/bin/Resources\" \"$D/outlines.txt\" --pack hud gameview frameview table popups "
     "lotterymission",
     "bin/Resources"},
    {"Outlines", kDraw, "\"$B/tools/outlinetool/outlinetool\" \"$D/bin/Resources\" \"$D/outlines.txt\" \"$D/out/outline.out\"",
     "out"},
    {"Paths", "true", "\"$B/tools/pathtool/pathtool\" build \"$D/out/default_path.path\" \"$S\"/assets/paths/*.txt", "out"},
    {"ApplicationFrame", "true", "\"$B/tools/appassets/appassets\" \"$D/bin\"", "bin"},
};

struct Held {
    std::string path;
    int fd;
    struct stat before;
};

class AssetBuilderTest : public ::testing::TestWithParam<BuilderRow> {};

TEST_P(AssetBuilderTest, ABuildOverAnEarlierOnePutsEachFileInPlaceOnceAndWholeLeavingTheOldOnesAsTheyWere)
{
    const BuilderRow& row = GetParam();
    const char* build = std::getenv("TC_BINARY_DIR");
    const char* source = std::getenv("TC_SOURCE_DIR");
    ASSERT_TRUE(build && source);
    TempDir dir;
    const std::string vars = "B='" + std::string(build) + "' S='" + source + "' D='" + dir.path() + "'\nmkdir -p \"$D/out\" &&\n";
    auto run = [&](const std::string& line) {
        return std::system(("sh '" + dir.Write("step.sh", vars + line + "\n") + "'").c_str());
    };
    ASSERT_EQ(run(row.setup), 0);
    ASSERT_EQ(run(row.build), 0) << "first build";

    // What the first build left, held open as a reader would hold it.
    const std::string watched = dir / row.watched;
    std::vector<Held> held;
    for (const std::string& rel : Listing(watched)) {
        Held h{watched + "/" + rel, -1, {}};
        if (lstat(h.path.c_str(), &h.before) != 0 || !S_ISREG(h.before.st_mode))
            continue;
        h.fd = open(h.path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(h.fd, 0) << h.path;
        held.push_back(h);
    }
    ASSERT_FALSE(held.empty()) << "the builder wrote nothing";

    // Every folder of it, for each file that takes its place or is written there.
    const int events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(events, 0);
    std::map<int, std::string> folders;
    folders[inotify_add_watch(events, watched.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE)] = watched;
    for (const std::string& rel : Listing(watched))
        if (std::filesystem::is_directory(watched + "/" + rel))
            folders[inotify_add_watch(events, (watched + "/" + rel).c_str(), IN_MOVED_TO | IN_CLOSE_WRITE)] =
                watched + "/" + rel;
    ASSERT_EQ(folders.count(-1), 0u);

    ASSERT_EQ(run(row.build), 0) << "second build";
    std::map<std::string, int> placed;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t n; (n = read(events, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(at);
            ASSERT_FALSE(e->mask & IN_Q_OVERFLOW);
            const std::string name = e->len ? e->name : "";
            if (name.find(".part-") == std::string::npos)
                ++placed[folders[e->wd] + "/" + name];
            at += sizeof(inotify_event) + e->len;
        }
    close(events);
    for (const auto& [path, times] : placed)
        EXPECT_EQ(times, 1) << path << " was put in place " << times << " times by one build";
    size_t replaced = 0;
    for (const Held& h : held) {
        struct stat now {}, kept {};
        ASSERT_EQ(stat(h.path.c_str(), &now), 0) << h.path << " is gone";
        ASSERT_EQ(fstat(h.fd, &kept), 0);
        if (now.st_ino != kept.st_ino)
            ++replaced;
        else
            EXPECT_TRUE(kept.st_mtim.tv_sec == h.before.st_mtim.tv_sec && kept.st_mtim.tv_nsec == h.before.st_mtim.tv_nsec)
                << h.path << " was rewritten in place";
        EXPECT_EQ(kept.st_size, h.before.st_size) << h.path << ": the earlier file changed under its reader";
        close(h.fd);
    }
    EXPECT_GT(replaced, 0u) << "the second build wrote nothing";
    for (const std::string& rel : Listing(watched))
        EXPECT_EQ(rel.find(".part-"), std::string::npos) << rel << " was left behind";
}

INSTANTIATE_TEST_SUITE_P(Builders, AssetBuilderTest, ::testing::ValuesIn(kBuilders),
                         [](const ::testing::TestParamInfo<BuilderRow>& info) { return std::string(info.param.name); });

} // namespace
