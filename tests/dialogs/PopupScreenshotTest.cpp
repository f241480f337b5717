// The bank password and settings dialogs drawn through the SDL back end in a
// real window under Xvfb, checked by their pixels.
#include "PopupTestSupport.h"

#include "base/AppSettings.h"
#include "clan/CheckBox.h"
#include "clan/DisplayWindow.h"
#include "clan/LineEdit.h"
#include "clan/SDLCanvas.h"
#include "clan/SetupDisplay.h"
#include "dialogs/BankPswLayer.h"
#include "dialogs/SetupLayer.h"
#include "support/XvfbRun.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The test runs itself again under Xvfb with this variable set. Only that child run draws.
const char* const kUnderXvfb = "TC_POPUP_SCREENSHOT_UNDER_XVFB";
const int kWidth = 960, kHeight = 400;
const clan::Point kBankAt(20, 20);
const clan::Point kSetupAt(500, 20);

// Colours of the pop-up art (tools/arttool/PopupArt.cpp).
const clan::Color kPanelBody(0x1d, 0x3f, 0x66);
const clan::Color kPanelBand(0x2f, 0x6f, 0xa8);
const clan::Color kEditorFrame(0xe0, 0xb0, 0x40);
const clan::Color kButtonFace(0x3a, 0x8f, 0x4a);
const clan::Color kCheckedClass1(0xff, 0xe9, 0xa0); // "checkbox.class1" of the theme

// Each channel may differ by up to the tolerance. On failure the message gives the actual and
// expected colours.
testing::AssertionResult PixelIs(const clan::PixelBuffer& shot, clan::Point at, const clan::Color& want,
                                 int tolerance = 6) {
    const clan::Color c = shot.get_pixel(at.x, at.y);
    if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << at.x << ", " << at.y << ") is (" << int(c.r) << ", " << int(c.g)
                                       << ", " << int(c.b) << "), expected (" << int(want.r) << ", " << int(want.g)
                                       << ", " << int(want.b) << ")";
}

// Counts pixels with red below 100 in the half-open area, as a sign that dark glyphs were drawn.
int DarkPixels(const clan::PixelBuffer& shot, const clan::Rect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += shot.get_pixel(x, y).r < 100;
    return n;
}

// Builds a real window and GUI manager with the theme, adds both dialogs built from the art tool's
// pictures, renders one frame, and checks chosen pixels.
void DrawAndCheck() {
    popups_test::UseDialogArt();
    clan::SetupDisplay setup;
    clan::DisplayWindowDescription desc;
    desc.title = "dialogs";
    desc.size = clan::Size(kWidth, kHeight);
    desc.swap_interval = 0;
    clan::DisplayWindow window(desc);
    clan::SDLCanvas& canvas = window.get_sdl_canvas();
    clan::GUIManager manager(canvas, GetGlobalSettings().GetThemeDir());
    clan::GUIComponent* root = new clan::GUIComponent(&manager, clan::Rect(0, 0, kWidth, kHeight), "root");

    auto* bank = new BankPswLayer(root);
    bank->set_geometry(clan::Rect(kBankAt, clan::Size(1, 1)));
    bank->func_create_custom_component().set(&popups_test::MakeComponent);
    bank->Init();
    // The input is cleared and three characters entered, so the masked edit has something to draw.
    bank->ClearInput();
    clan::LineEdit::get_named_item(bank, "bankpsw_edit_password")->set_text("abc");

    auto* settings = new SetupLayer(root);
    settings->set_geometry(clan::Rect(kSetupAt, clan::Size(1, 1)));
    settings->func_create_custom_component().set(&popups_test::MakeComponent);
    settings->Init();
    // The values match the checks below: music at 100, effect at 0, the first box checked and the
    // second not.
    settings->SetValues(100, 0, true, false);

    canvas.clear(clan::Colorf(0, 0, 0, 1));
    manager.render();
    // Pixels are read before the flip, since a swapped back buffer need not keep its contents.
    const clan::PixelBuffer shot = canvas.read_pixels(clan::Rect(0, 0, kWidth, kHeight));
    window.flip();
    // The tree is freed before the null check, so an early return from the assertion leaves
    // nothing behind.
    delete root;
    ASSERT_FALSE(shot.is_null());

    // Both dialogs use the same panel art, so the same offsets hold from either corner.
    for (const clan::Point at : {kBankAt, kSetupAt}) {
        EXPECT_TRUE(PixelIs(shot, at + clan::Point(30, 200), kPanelBody)) << "panel body";
        EXPECT_TRUE(PixelIs(shot, at + clan::Point(300, 50), kPanelBand)) << "title band";
        EXPECT_TRUE(PixelIs(shot, at + clan::Point(24, 18), kPanelBand)) << "the grip above the band";
        EXPECT_TRUE(PixelIs(shot, at + clan::Point(70, 10), clan::Color(0, 0, 0))) << "nothing beside the grip";
        EXPECT_TRUE(PixelIs(shot, at + clan::Point(120, 287), kButtonFace)) << "OK button";
    }

    // Bank password: the edit frame drawn round the white edit, the text masked.
    EXPECT_TRUE(PixelIs(shot, kBankAt + clan::Point(156, 152), kEditorFrame));
    EXPECT_TRUE(PixelIs(shot, kBankAt + clan::Point(300, 152), clan::Color(255, 255, 255))) << "edit background";
    // More than 8 dark pixels in a 40 by 19 area inside the edit shows the mask characters were
    // drawn.
    EXPECT_GT(DarkPixels(shot, clan::Rect(kBankAt + clan::Point(160, 143), clan::Size(40, 19))), 8)
        << "the mask is drawn";

    // Settings: the checked box in the theme's class colour, the other one empty, the music thumb at the right.
    EXPECT_TRUE(PixelIs(shot, kSetupAt + clan::Point(60 + 6, 205 + 11), kCheckedClass1));
    EXPECT_TRUE(PixelIs(shot, kSetupAt + clan::Point(240 + 6, 205 + 11), clan::Color(255, 255, 255)));
    EXPECT_TRUE(PixelIs(shot, kSetupAt + clan::Point(170 + 20, 111), clan::Color(128, 128, 128), 8)) << "bare track";
    EXPECT_TRUE(PixelIs(shot, kSetupAt + clan::Point(350 - 4, 111), clan::Color(217, 217, 217), 8)) << "thumb at 100";
    EXPECT_TRUE(PixelIs(shot, kSetupAt + clan::Point(170 + 4, 150 + 11), clan::Color(217, 217, 217), 8))
        << "effect thumb at 0";
}

// The outer run needs xvfb-run. It starts this program again under it with a 1024 by 480 screen
// and expects exit code 0. The inner run, marked by the variable, does the drawing.
TEST(PopupScreenshot, BankPasswordAndSettingsThroughSdl) {
    if (std::getenv(kUnderXvfb)) {
        DrawAndCheck();
        return;
    }
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run"), "xvfb-run is not installed");
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(xvfbrun::SdlChild(kUnderXvfb, 1024, 480)), 0);
}

} // namespace
