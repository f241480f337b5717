// What the table screen hands back to the fish layer and to the scripts.
#include "GameViewFixture.h"

#include "base/AppSettings.h"
#include "scene/ActionSprite.h"
#include "wui/FakeNativeBackend.h"
#include "wui/HostWindow.h"

using namespace viewtest;

namespace {

clan::Sprite Blank(const std::string& name)
{
    clan::Sprite s;
    s.add_gridclipped_frames(clan::Texture2D(clan::PixelBuffer(40, 40), name), 0, 0, 40, 40, 1, 1, 0, 0, 100);
    return s;
}

// The fake window system the dialogs are made on, put in place by the first
// test that needs it.
wui::FakeNativeBackend* FakeBackend()
{
    wui::FakeNativeBackend* fake = wui::FakeNativeBackend::Current();
    return fake ? fake : wui::FakeNativeBackend::Install();
}

TEST_F(GameViewFixture, EachFrameTheSeatsLockMarksBecomeTheFishLayersMarks)
{
    Play(0, 1);
    const int own = view->GetOwnViewSeat();
    ASSERT_NE(view->GetLockMark(own), nullptr);
    const clan::Sprite ownMark = Blank("own_mark"), otherMark = Blank("other_mark");
    view->GetLockMark(own)->SetSprite(ownMark);
    int other = -1;
    for (int seat = 0; seat < GameView::kSeats; ++seat)
        if (seat != own && view->GetLockMark(seat)) {
            view->GetLockMark(seat)->SetSprite(otherMark);
            other = seat;
        }
    ASSERT_GE(other, 0);
    view->Update(20);
    EXPECT_TRUE(view->GetFishLayer()->GetOwnLockMark() == ownMark);
    EXPECT_TRUE(view->GetFishLayer()->GetOtherLockMark() == otherMark);
    EXPECT_TRUE(view->GetLockMark(own)->GetSprite() == ownMark) << "the marks keep their own sprites";
    EXPECT_TRUE(view->GetLockMark(other)->GetSprite() == otherMark);
}

TEST_F(GameViewFixture, TheRechargeDialogIsOwnedByTheMainWindowAndCarriesTheProgramIcon)
{
    wui::FakeNativeBackend* fake = FakeBackend();
    Play(0, 1);
    view->OpenRecharge();
    ASSERT_EQ(view->GetWebWindowCount(), 1u);
    ASSERT_NE(fake->Last(), nullptr);
    EXPECT_EQ(fake->Last()->params.ownerHandle, CountingApp::kMainNativeWindow);
    EXPECT_EQ(fake->Last()->icon, GetGlobalSettings().GetResourcesDir() + "icon.png");
    view->OpenRecharge();
    EXPECT_EQ(view->GetWebWindowCount(), 1u) << "a visible one is kept";
}

// The player meets the dialog whole: made hidden, so that it shows only once
// it is placed and has its loading picture; our frame with the program's
// name, no desktop frame whose maximise would do nothing.
TEST_F(GameViewFixture, TheRechargeDialogIsMadeHiddenWithTheProgramsNameInOurFrame)
{
    wui::FakeNativeBackend* fake = FakeBackend();
    Play(0, 1);
    view->OpenRecharge();
    ASSERT_NE(fake->Last(), nullptr);
    const wui::NativeWindowParams& made = fake->Last()->params;
    EXPECT_EQ(made.title, app.GetGameTitle());
    EXPECT_EQ(made.style & wui::WindowStyle::Visible, 0u) << "made visible, it shows before it is ready";
    EXPECT_EQ(made.style & wui::WindowStyle::Caption, 0u) << "a desktop frame";
    EXPECT_TRUE(fake->Last()->shown);
    EXPECT_TRUE(fake->Last()->activated);
}

} // namespace
