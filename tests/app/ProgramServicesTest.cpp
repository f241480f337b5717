#include "app/ProgramServices.h"
#include "base/AppSettings.h"
#include "model/GameGlobalData.h"
#include "scene/SceneResources.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

// The catalogue read with the settings reaches the global data the sessions
// and dialogs read, and the scene gets the program's managers.
TEST(ProgramServices, HandCatalogueAndResourcesToLowerFloors)
{
    TempDir dir;
    dir.Write("items/fileindex.xml",
              "<index><version version=\"1\"/><itemindex><iteminfo id=\"2\"><version version=\"1\"/>"
              "<file-name>items/list2.xml</file-name></iteminfo></itemindex></index>");
    dir.Write("items/list2.xml", "<items><item><id>8123</id><price>77</price></item></items>");
    SetSceneResources(SceneResources());
    GetGlobalSettings().ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    ASSERT_EQ(GetGameGlobalData().FindCatalogueItem(8123), nullptr);

    InstallProgramServices();

    const CatalogueItemRecord* item = GetGameGlobalData().FindCatalogueItem(8123);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->price, 77);
    EXPECT_TRUE(GetSceneResources().image);
    EXPECT_TRUE(GetSceneResources().playEffect);
    SetSceneResources(SceneResources());
}
