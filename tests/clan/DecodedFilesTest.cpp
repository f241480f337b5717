// Files decoded ahead on workers are handed over by path, once, to whoever
// loads them; a file no worker has started is decoded by its loader.
#include "clan/DecodedFiles.h"
#include "clan/PixelBuffer.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

using namespace clan;

namespace {

std::string write_png(const TempDir& dir, const std::string& name, int w, int h) {
    const std::string path = dir.Write(name, "");
    PixelBuffer p(w, h);
    p.fill(Color(1, 2, 3, 255));
    EXPECT_TRUE(p.save_png(path));
    return path;
}

struct DecodedFilesTest : ::testing::Test {
    void TearDown() override { DecodedFiles::instance().clear(); }
    TempDir dir;
};

} // namespace

TEST_F(DecodedFilesTest, HandsEachFileOverOnceWhoeverDecodesIt) {
    DecodedFiles& files = DecodedFiles::instance();
    const std::string a = write_png(dir, "a.png", 3, 2);
    const std::string b = write_png(dir, "b.png", 5, 5);
    const std::string broken = dir.Write("broken.png", "not a picture");
    files.queue({a, b, broken, a});
    EXPECT_EQ(files.size(), 3u);

    // Not started by a worker: the loader decodes it and the workers skip it.
    EXPECT_EQ(PixelBuffer::load(b).get_size(), Size(5, 5));
    EXPECT_EQ(files.size(), 2u);
    std::thread worker([&] {
        while (files.decode_next()) {
        }
    });
    worker.join();
    EXPECT_EQ(files.size(), 2u);

    std::remove(a.c_str());
    const PixelBuffer taken = PixelBuffer::load(a);
    ASSERT_EQ(taken.get_size(), Size(3, 2));
    EXPECT_EQ(taken.get_pixel(2, 1), Color(1, 2, 3, 255));
    EXPECT_TRUE(PixelBuffer::load(a).is_null()); // handed over once; gone from disk
    EXPECT_TRUE(PixelBuffer::load(broken).is_null());
    EXPECT_EQ(files.size(), 0u);
}

TEST_F(DecodedFilesTest, ALoaderWaitsForTheWorkerOrDecodesItself) {
    DecodedFiles& files = DecodedFiles::instance();
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) paths.push_back(write_png(dir, "p" + std::to_string(i) + ".png", 60 + i, 20));
    // The worker starts before the files are known and waits for them.
    files.begin();
    std::thread worker([&] {
        while (files.decode_next()) {
        }
    });
    files.queue(paths);
    files.end();
    for (int i = 7; i >= 0; --i) EXPECT_EQ(PixelBuffer::load(paths[size_t(i)]).get_width(), 60 + i);
    worker.join();
    EXPECT_EQ(files.size(), 0u);

    files.begin();
    files.queue(paths);
    files.clear(); // also ends the wait
    EXPECT_FALSE(files.decode_next());
    EXPECT_EQ(files.size(), 0u);
}

// A decoded picture keeps the decoder's pixels: they read back as written,
// handles share them, and copy() is a buffer of its own that outlives them.
TEST_F(DecodedFilesTest, DecodedPixelsReadBackAndCopiesAreTheirOwn) {
    const std::string path = dir.Write("two.png", "");
    {
        PixelBuffer p(3, 2);
        p.fill(Color(10, 20, 30, 255));
        p.set_pixel(2, 1, Color(200, 100, 50, 128));
        ASSERT_TRUE(p.save_png(path));
    }
    PixelBuffer copy;
    {
        PixelBuffer loaded = PixelBuffer::load(path);
        ASSERT_EQ(loaded.get_size(), Size(3, 2));
        EXPECT_EQ(loaded.get_pixel(0, 0), Color(10, 20, 30, 255));
        EXPECT_EQ(loaded.get_pixel(2, 1), Color(200, 100, 50, 128));
        PixelBuffer shared = loaded;
        shared.set_pixel(0, 0, Color(1, 1, 1, 1));
        EXPECT_EQ(loaded.get_pixel(0, 0), Color(1, 1, 1, 1));
        copy = loaded.copy();
        loaded.set_pixel(1, 0, Color(9, 9, 9, 9));
    }
    EXPECT_EQ(copy.get_pixel(0, 0), Color(1, 1, 1, 1));
    EXPECT_EQ(copy.get_pixel(1, 0), Color(10, 20, 30, 255));
    EXPECT_EQ(copy.get_pixel(2, 1), Color(200, 100, 50, 128));
}
