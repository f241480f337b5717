/*
 * Gives the game's main window its fish-game client, its window icon, two cursors built from
 * resource sprites, the stored volumes once a session is ready, and a yes/no question before
 * closing during a match break. Init must run before the cursors exist. It also hands the game
 * view callbacks that read and save the options of the current GameApp. Each callback looks the
 * app up anew on every call, so it does nothing, or answers false, when no app exists.
 * OnCloseRequest asks InMatchBreak first and only reaches the base close when the break test fails
 * or the player answers yes.
 */
#include "program/MainWindow.h"
#include "view/GameView.h"

#include "base/AppSettings.h"
#include "app/FrameApp.h"
#include "app/ResManager2.h"
#include "app/SoundManager.h"
#include "program/GameApp.h"
#include "clan/PixelBuffer.h"
#include "clan/Sprite.h"
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "net/GameClient.h"
#include "scene/FishData.h"

namespace {
const uint32_t kStageKindBreak = 4;
} // namespace

const char* const MainWindow::kLeaveDuringBreak = "现在是比赛休息阶段，确定退出？";

MainWindow::MainWindow(const clan::DisplayWindowDescription& desc) : FrameWindow(desc)
{
    // A missing or unloadable icon leaves the window with its default icon.
    clan::PixelBuffer icon = clan::PixelBuffer::load(GetGlobalSettings().GetProgramIconPath());
    if (!icon.is_null())
        set_icon(icon);
}

MainWindow::~MainWindow()
{
    // Both cursors are reset in the body, before the FrameWindow base is destroyed.
    arrowCursor_ = clan::Cursor();
    aimCursor_ = clan::Cursor();
}

std::unique_ptr<GameFrame> MainWindow::CreateGameClient(GameIpcSession& session)
{
    return std::unique_ptr<GameFrame>(new GameClient(session));
}

void MainWindow::Init()
{
    // Once per process: the store drops its old kinds without freeing them.
    // The table screen's sea needs them when the session attaches.
    if (GetFishData().GetKinds().empty())
        GetFishData().Load();
    // The services are set before FrameWindow::Init, so the view has them from its first use; any
    // other view type gets none.
    if (auto* view = dynamic_cast<GameView*>(GetView())) {
        GameViewServices services;
        services.closeSound = [] { return GameApp::Instance() && GameApp::Instance()->GetCloseSound(); };
        services.closeEffect = [] { return GameApp::Instance() && GameApp::Instance()->GetCloseEffect(); };
        // Each change from the view is written straight to the options file through SaveOptions,
        // not kept until exit.
        services.storeSoundOptions = [](int music, int effects, bool effectsOff, bool soundOff) {
            if (GameApp* app = GameApp::Instance()) {
                app->SetBackSoundVolume(music);
                app->SetGameSoundVolume(effects);
                app->SetCloseEffect(effectsOff);
                app->SetCloseSound(soundOff);
                app->SaveOptions();
            }
        };
        services.hideHelpForGood = [] {
            if (GameApp* app = GameApp::Instance()) {
                app->SetShowHelpDlg(false);
                app->SaveOptions();
            }
        };
        // This captures the window, so the view must not call it after the window is destroyed.
        services.setCursor = [this](int kind) { SetCursorKind(kind); };
        view->SetServices(services);
    }
    FrameWindow::Init();
    ResManager2* res = ResManager2::Instance();
    clan::Sprite arrow = res->GetSprite("cursor_arrow");
    // The sprites are fetched after FrameWindow::Init; a missing sprite leaves its cursor null,
    // and SetCursorKind then keeps the current pointer.
    clan::Sprite aim = res->GetSprite("cursor_aim");
    if (!arrow.is_null())
        arrowCursor_ = clan::Cursor(arrow, clan::Point(0, 0));
    if (!aim.is_null())
        aimCursor_ = clan::Cursor(aim, clan::Point(24, 24));
    // The arrow is shown first, which matches cursorKind_'s starting value kCursorArrow.
    if (!arrowCursor_.is_null())
        set_cursor(arrowCursor_);
}

void MainWindow::Update(int ms) { FrameWindow::Update(ms); }

void MainWindow::SetCursorKind(int kind)
{
    if (kind == cursorKind_)
        return;
    // The kind is recorded even when its cursor is null, so a later request for the same kind is
    // ignored.
    cursorKind_ = kind;
    if (kind == kCursorArrow && !arrowCursor_.is_null())
        set_cursor(arrowCursor_);
    else if (kind == kCursorAim && !aimCursor_.is_null())
        set_cursor(aimCursor_);
}

void MainWindow::OnSessionReady()
{
    FrameWindow::OnSessionReady();
    if (GameApp* app = GameApp::Instance()) {
        // Stored volumes run from 0 to 100 and the sound manager takes 0 to 1, so the default 50
        // becomes 0.5.
        SoundManager::Instance().SetEffectVolume(app->GetGameSoundVolume() / 100.0f);
        SoundManager::Instance().SetMusicVolume(app->GetBackSoundVolume() / 100.0f);
    }
}

bool MainWindow::InMatchBreak()
{
    GameIpcSession& s = GetSession();
    GameRoom* room = s.GetRoom();
    GameUser* own = s.GetSelfUser();
    if (!room || room->GetRoomType() != GameRoom::kTypeMatch || !own)
        return false;
    Match* match = room->GetMatch();
    if (!match)
        return false;
    // A user who is not in an instance yet is judged by the match's prepare instance.
    MatchInstance* instance = own->GetMatchInstance();
    if (!instance)
        instance = match->GetPrepareInstance();
    if (!instance)
        return false;
    Match::MatchingStage* stage = match->GetMatchingStage(instance->GetMatchingStageIndex());
    // Only a stage whose kind equals kStageKindBreak counts; a missing stage is not a break.
    return stage && stage->GetKind() == kStageKindBreak;
}

void MainWindow::OnCloseRequest()
{
    if (InMatchBreak()) {
        FrameApp* app = FrameApp::Instance();
        // With no app to ask, the answer counts as yes and the window closes.
        int answer = app ? app->AskYesNo(kLeaveDuringBreak) : FrameApp::kAnswerYes;
        if (answer != FrameApp::kAnswerYes)
            return;
    }
    FrameWindow::OnCloseRequest();
}
