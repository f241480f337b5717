/*
 * Checks the resource manager's font slots and image caches. Fonts are looked up by slot, and
 * slots 15 and -1 fall back to the default font. Images are found through a stack of directories,
 * searched from the one pushed last. Cropped and scale-9 requests get cache entries of their own,
 * keyed by the file plus the requested geometry.
 */
#include <gtest/gtest.h>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/Image.h"
#include "wui/ResourceManager.h"
#include "wui/Scale9Image.h"

using namespace wui;

TEST(ResourceManager, FontSlots)
{
    ResourceManager rm;
    EXPECT_EQ(rm.GetFont(15), rm.GetDefaultFont());
    EXPECT_EQ(rm.GetFont(-1), rm.GetDefaultFont());
    EXPECT_EQ(rm.GetFont(9), rm.GetFont(9));
    // Slots 0 and 7 hold equal settings but are distinct objects, since the comparison is by
    // pointer.
    EXPECT_NE(rm.GetFont(0), rm.GetFont(7));  // equal values, separate slots
    EXPECT_EQ(rm.GetFont(5)->PixelSize(), 24);
    EXPECT_EQ(rm.GetFont(12)->PixelSize(), 18);
    EXPECT_EQ(CharsetValue(5), 134);
    EXPECT_EQ(CharsetValue(40), 1);
}

TEST(ResourceManager, ImageCacheKeysAndDirectories)
{
    TempDir dir;
    auto solid = [](uint32_t c) { return [c](int, int) { return c; }; };
    wuitest::WritePng(dir.Write("first/pic.png", ""), 8, 8, solid(0xFFFF0000));
    wuitest::WritePng(dir.Write("second/pic.png", ""), 8, 8, solid(0xFF00FF00));
    ResourceManager rm;
    rm.PushDirectory(dir / "first/");
    rm.PushDirectory(dir / "second/");
    Image* plain = rm.GetImage("pic.png");
    ASSERT_NE(plain, nullptr);
    // Both directories hold pic.png; the green one from second/ comes back, so the search starts
    // at the top of the stack.
    EXPECT_EQ(plain->GetPixel(1, 1), MakeColor(0, 255, 0));  // the directory pushed last wins
    ImageDescriptor cropped;
    cropped.file = "pic.png";
    cropped.clipRect = Rect(2, 2, 4, 3);
    Image* part = rm.GetImage(cropped);
    ASSERT_NE(part, nullptr);
    // The crop is cached apart from the plain image, while asking for the plain file again returns
    // the first pointer, giving two entries.
    EXPECT_NE(part, plain);
    EXPECT_EQ(part->GetWidth(), 4);
    EXPECT_EQ(rm.GetImage("pic.png"), plain);
    EXPECT_EQ(rm.CachedImageCount(), 2u);
    EXPECT_EQ(rm.GetImage("nothing.png"), nullptr);
    EXPECT_EQ(rm.GetImage("nothing.png"), nullptr);
    // A missing file returns null each time and adds nothing to the cache.
    EXPECT_EQ(rm.CachedImageCount(), 2u);
    EXPECT_EQ(rm.GetImagePath(plain), dir / "second/pic.png");
    EXPECT_EQ(rm.GetImage(dir / "first/pic.png")->GetPixel(0, 0), MakeColor(255, 0, 0));  // absolute: no search
    rm.PopDirectory();
    rm.PopDirectory();
    // Three pops on a two-entry stack: the extra pop does not throw, and the current directory
    // ends empty.
    rm.PopDirectory();
    EXPECT_EQ(rm.CurrentDirectory(), "");

    Scale9Image* a = rm.GetScale9Image(dir / "first/pic.png", Rect(2, 2, 2, 2));
    Scale9Image* b = rm.GetScale9Image(dir / "first/pic.png", Rect(3, 3, 3, 3));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(rm.GetScale9Image(dir / "first/pic.png", Rect(2, 2, 2, 2)), a);
    ImageDescriptor plainRequest;
    plainRequest.file = "x";
    // The key joins the resolved path with the descriptor's two rects and two further numbers; a
    // default descriptor gives zeros and 255.
    EXPECT_EQ(plainRequest.CacheKey("/p/x"), "/p/x-0,0,0,0-0,0,0,0-0-255");
    EXPECT_EQ(ResourceManager::GetExtension("a/b.c/file.PNG"), "PNG");
    // Only text after the last dot of the file name is taken, case kept; the dot in "b.c" is
    // ignored, and no dot gives "".
    EXPECT_EQ(ResourceManager::GetExtension("a/b.c/file"), "");
}
