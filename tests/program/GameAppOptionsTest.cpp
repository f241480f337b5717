/*
 * Checks that GameApp reads and writes a per-user options file under config/Users/<user
 * id>/408/GameConfig.ini inside the folder derived from the program path. Each test points the
 * global settings at a temporary folder, sets a user id, loads, changes values, saves, and reads
 * the result back through a second GameApp.
 */
#include "base/AppSettings.h"
#include "program/GameApp.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(GameAppOptions, LoadSaveRoundTripKeepsOtherSections)
{
    TempDir dir;
    // With the program at dir/bin/tableclient, the options path resolves inside dir, as the path
    // check below shows.
    GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
    GameApp app;
    EXPECT_EQ(GameApp::Instance(), &app);
    EXPECT_EQ(FrameApp::Instance(), &app);
    app.SetOwnUserId(12);
    EXPECT_EQ(app.GetOptionsPath(), dir / "config/Users/12/408/GameConfig.ini");

    // No file: defaults stay.
    app.LoadOptions();
    EXPECT_TRUE(app.GetShowHelpDlg());
    EXPECT_EQ(app.GetBackSoundVolume(), 50);

    // Expected reads: YES and 1 give true, "on" gives false, 150 is kept as written, and the
    // unreadable x leaves the default 50.
    dir.Write("config/Users/12/408/GameConfig.ini",
              "[Config]\nAllowOtherLookon=YES\nshow_help_dlg=0\nclose_effect=1\nclose_snd=on\nBackSnd=150\nGameSnd=x\n"
              "[Other]\nkeep=me\n");
    app.LoadOptions();
    EXPECT_TRUE(app.GetAllowLookOn());
    EXPECT_FALSE(app.GetShowHelpDlg());
    EXPECT_TRUE(app.GetCloseEffect());
    EXPECT_FALSE(app.GetCloseSound());
    EXPECT_EQ(app.GetBackSoundVolume(), 150);
    EXPECT_EQ(app.GetGameSoundVolume(), 50);

    app.SetGameSoundVolume(7);
    app.SetCloseSound(true);
    app.SaveOptions();
    // A fresh instance proves the save reached the file, and the later text search shows [Other]
    // survived the rewrite.
    GameApp other;
    other.SetOwnUserId(12);
    other.LoadOptions();
    EXPECT_EQ(other.GetGameSoundVolume(), 7);
    EXPECT_TRUE(other.GetCloseSound());
    std::ifstream in(dir / "config/Users/12/408/GameConfig.ini");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("keep=me"), std::string::npos);
}

TEST(GameAppOptions, FirstStartIsSilentAndSaveMakesTheUserFolders)
{
    TempDir dir;
    GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
    GameApp app;
    app.SetOwnUserId(99);
    testing::internal::CaptureStdout();
    app.LoadOptions();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no options file yet is no error";
    EXPECT_TRUE(app.GetShowHelpDlg());

    app.SetBackSoundVolume(20);
    app.SaveOptions();
    GameApp next;
    next.SetOwnUserId(99);
    next.LoadOptions();
    EXPECT_EQ(next.GetBackSoundVolume(), 20);

    // A file that is there but broken is still reported.
    dir.Write("config/Users/99/408/GameConfig.ini", "[Config\n");
    // The header lacks its closing bracket, so loading should print a parse error rather than stay
    // silent.
    testing::internal::CaptureStdout();
    next.LoadOptions();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("config parse error"), std::string::npos);
}
