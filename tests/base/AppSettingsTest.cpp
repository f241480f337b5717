/*
 * Tests how AppSettings reads the command line, derives its folders from the running executable,
 * and loads config.ini, StaticCfg.ini and the item catalogue XML files found relative to those
 * folders. Each test writes files into a temporary tree with bin beside config and items. It
 * passes a path under bin as the executable, so the parent folder is the tree's root. Missing,
 * broken or very deeply nested files leave the defaults in place.
 */
#include "base/AppSettings.h"
#include "platform/Process.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(AppSettings, CommandLine)
{
    AppSettings s;
    // The second, lower-case room token does not replace the first, and a server type with
    // trailing letters keeps its leading digits, so 7x gives 7.
    s.ParseCommandLine({"/opt/game/bin/client", "/RoomToken:abc", "/roomtoken:zzz", "/ServerType:7x", "/replay"},
                       "/opt/game/bin/client");
    EXPECT_EQ(s.GetRoomToken(), "abc");
    EXPECT_EQ(s.GetServerType(), 7);
    EXPECT_TRUE(s.IsReplay());
    // The folders come from the second argument. The program folder keeps its trailing slash and
    // the parent is one level up. Resources sit under the program folder, and user configs sit
    // under the parent, keyed by the two ids.
    EXPECT_EQ(s.GetProgramFolder(), "/opt/game/bin/");
    EXPECT_EQ(s.GetParentFolder(), "/opt/game/");
    EXPECT_EQ(s.GetResourcesXmlPath(), "/opt/game/bin/Resources/resources.xml");
    EXPECT_EQ(s.GetUserConfigPath(12, 408), "/opt/game/config/Users/12/408/GameConfig.ini");

    AppSettings none;
    none.ParseCommandLine({});
    EXPECT_EQ(none.GetRoomToken(), "");
}

// Whatever name the starting process gives as argument 0, the program's files
// come from the folder of the executable that runs.
TEST(AppSettings, ProgramFolderComesFromTheExecutable)
{
    const std::string own = AppSettings::NormalizeFolder(AppSettings::FolderOf(platform::ExecutablePath()));
    ASSERT_FALSE(own.empty());
    for (const std::string argv0 : {"/forged/elsewhere/tableclient", "../x/tableclient", "tableclient", ""}) {
        AppSettings s;
        // Output printed while parsing is captured and thrown away.
        testing::internal::CaptureStdout();
        s.ParseCommandLine({argv0, "/RoomToken:t"});
        testing::internal::GetCapturedStdout();
        // The path is kept as given, while both folders ignore it, even when it is empty or
        // relative.
        EXPECT_EQ(s.GetProgramPath(), argv0);
        EXPECT_EQ(s.GetProgramFolder(), own) << argv0;
        EXPECT_EQ(s.GetParentFolder(), AppSettings::NormalizeFolder(own + "../")) << argv0;
        EXPECT_EQ(s.GetRoomToken(), "t");
    }
}

TEST(AppSettings, Folders)
{
    // FolderOf keeps everything up to the last separator, where a drive colon and a backslash both
    // count. NormalizeFolder resolves . and .. across both slash kinds and stops at the root, so
    // three .. from /a/b/ give /.
    EXPECT_EQ(AppSettings::FolderOf("C:prog.exe"), "C:");
    EXPECT_EQ(AppSettings::FolderOf("a\\b\\c.exe"), "a\\b\\");
    EXPECT_EQ(AppSettings::NormalizeFolder("/a/./b/../c/"), "/a/c/");
    EXPECT_EQ(AppSettings::NormalizeFolder("/a/b\\..\\..\\..\\"), "/");
}

TEST(AppSettings, ConfigIniAndStatic)
{
    TempDir dir;
    // StaticCfg.ini is read from config/original under the parent folder, and config.ini from the
    // program folder.
    dir.Write("config/original/StaticCfg.ini", "[Subsite]\nId=5\nInternalName=key\nName=site\nDomain=d.example\nUrl=http://u\n");
    dir.Write("bin/config.ini",
              "[Public]\nVersion=0x10\n[config]\nSupplyPropIDs=1,,22,3x\ncount=5\n"
              "str0=ApiUrl|http://a|b\nstr1=NoValue\nstr2=||Lead|v\nstr3=|||\nstr4=ApiUrl|second\n");
    AppSettings s;
    s.ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    EXPECT_EQ(s.GetSubsiteId(), 5);
    EXPECT_EQ(s.GetSubsiteKey(), "key");
    EXPECT_EQ(s.GetSubsiteUrl(), "http://u");
    // A 0x prefix is accepted, so Version=0x10 gives 16; the id list skips the empty field and
    // drops the trailing x, giving 1, 22, 3.
    EXPECT_EQ(s.GetConfigVersion(), 16);
    EXPECT_EQ(s.GetSupplyItemIds(), (std::vector<int>{1, 22, 3}));
    // Each strN line is split at | with empty fields skipped. The first field is the key and the
    // second the value, and str0's third field is dropped. str2 gives Lead=v, str1 gives a key
    // with an empty value and str3 gives nothing. The later str4 replaces the ApiUrl from str0,
    // which leaves three keys.
    EXPECT_EQ(s.GetConfigString("ApiUrl"), "second");
    EXPECT_EQ(s.GetConfigString("NoValue"), "");
    EXPECT_EQ(s.GetConfigStrings().count("NoValue"), 1u);
    EXPECT_EQ(s.GetConfigString("Lead"), "v");
    EXPECT_EQ(s.GetConfigStrings().size(), 3u);

    // A version that is no number keeps the previous one; no count gives an empty map.
    dir.Write("bin/config.ini", "[Public]\nVersion=abc\n[config]\nx=1\n");
    s.LoadConfigIni();
    EXPECT_EQ(s.GetConfigVersion(), 16);
    EXPECT_TRUE(s.GetConfigStrings().empty());
}

TEST(AppSettings, ConfigCountIsBounded)
{
    TempDir dir;
    // A count of 5000 is logged to stderr and only indices up to 4095 are read, so str4095 is kept
    // and str4096 is not; a negative count reads none.
    dir.Write("bin/config.ini", "[config]\ncount=5000\nstr0=First|1\nstr4095=Last|2\nstr4096=Beyond|3\n");
    AppSettings s;
    testing::internal::CaptureStderr();
    s.ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.GetConfigString("First"), "1");
    EXPECT_EQ(s.GetConfigString("Last"), "2");
    EXPECT_EQ(s.GetConfigStrings().count("Beyond"), 0u);
    EXPECT_NE(log.find("config.count 5000"), std::string::npos) << log;

    dir.Write("bin/config.ini", "[config]\ncount=-3\nstr0=First|1\n");
    s.LoadConfigIni();
    EXPECT_TRUE(s.GetConfigStrings().empty());
}

TEST(AppSettings, MissingAndBrokenFilesKeepDefaults)
{
    TempDir dir;
    // An unclosed section header and a truncated index both fail to parse and keep their defaults
    // of 0; with no config.ini the string map stays empty.
    dir.Write("config/original/StaticCfg.ini", "[Subsite\nId=5\n");
    dir.Write("items/fileindex.xml", "<root><version version=");
    AppSettings s;
    testing::internal::CaptureStdout();
    s.ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.GetSubsiteId(), 0);
    EXPECT_EQ(s.GetCatalogueVersion(), 0);
    EXPECT_TRUE(s.GetConfigStrings().empty());
}

TEST(AppSettings, ItemCatalogue)
{
    TempDir dir;
    dir.Write("items/fileindex.xml",
              "<index><version version=\"3\"/>"
              "<imginfo><version version=\"2\"/><file-name>items/images.xml</file-name><zip-url>z</zip-url></imginfo>"
              "<itemindex><iteminfo id=\"7\"><version version=\"1\"/><file-name>items/list7.xml</file-name></iteminfo>"
              "</itemindex></index>");
    dir.Write("items/images.xml",
              "<images><image><imageid>40</imageid><version>2</version><shop-image>img/s.png</shop-image>"
              "<bar-image>img/b.png</bar-image></image></images>");
    // The first item's activity time is begin~end with an end that does not parse, so only the end
    // stays 0; the second item has no id.
    dir.Write("items/list7.xml",
              "<items><item><id>9001</id><name>\xE5\x86\xB0</name><price>30</price><onsale>1</onsale>"
              "<hot>0</hot><imageid>40</imageid><activitytime>2026-01-02 03:04:05~bad</activitytime></item>"
              "<item><name>no id</name></item></items>");
    AppSettings s;
    s.ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    EXPECT_EQ(s.GetCatalogueVersion(), 3);
    EXPECT_EQ(s.GetImageList().version, 2);
    ASSERT_EQ(s.GetItemLists().count(7), 1u);
    auto found = s.GetCatalogueItems().find(9001);
    ASSERT_NE(found, s.GetCatalogueItems().end());
    EXPECT_EQ(s.GetCatalogueItems().size(), 1u); // the item without an id is skipped
    const CatalogueItemRecord* item = &found->second;
    EXPECT_EQ(item->name, "\xE5\x86\xB0");
    EXPECT_EQ(item->price, 30);
    EXPECT_TRUE(item->onSale);
    EXPECT_FALSE(item->hot);
    // The image paths come from the image entry whose imageid matches the item's, joined to the
    // parent folder.
    EXPECT_EQ(item->shopImagePath, s.GetParentFolderAnsi() + "img/s.png");
    EXPECT_EQ(item->activityBegin, AppSettings::ParseLocalTime("2026-01-02 03:04:05"));
    EXPECT_NE(item->activityBegin, 0);
    EXPECT_EQ(item->activityEnd, 0);
}

namespace {

// `head`, then 60000 nested elements, then `tail`.
std::string DeeplyNested(const std::string& head, const std::string& tail)
{
    std::string s = head;
    for (int i = 0; i < 60000; ++i)
        s += "<a>";
    for (int i = 0; i < 60000; ++i)
        s += "</a>";
    return s + tail;
}

} // namespace

// Catalogue files nested tens of thousands of elements deep are refused as
// broken files, and nothing overflows.
TEST(AppSettings, DeeplyNestedCatalogueFilesAreRefused)
{
    TempDir dir;
    dir.Write("items/fileindex.xml", DeeplyNested("<index><version version='3'/>", "</index>"));
    AppSettings s;
    s.ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    // A deep index is refused whole, so even its version stays 0.
    EXPECT_EQ(s.GetCatalogueVersion(), 0);

    // A deep image list or item list behind a good index is refused alike.
    dir.Write("items/fileindex.xml",
              "<index><version version='3'/><imginfo><file-name>items/images.xml</file-name></imginfo>"
              "<itemindex><iteminfo id='7'><file-name>items/list7.xml</file-name></iteminfo></itemindex></index>");
    dir.Write("items/images.xml", DeeplyNested("<images><image><imageid>40</imageid></image>", "</images>"));
    dir.Write("items/list7.xml", DeeplyNested("<items><item><id>9100</id></item>", "</items>"));
    AppSettings t;
    t.ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    EXPECT_EQ(t.GetCatalogueVersion(), 3);
    EXPECT_TRUE(t.GetImages().empty());
    EXPECT_TRUE(t.GetCatalogueItems().empty());
}
