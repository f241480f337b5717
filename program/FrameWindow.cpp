#include "program/FrameWindow.h"

#include "base/AppSettings.h"
#include "app/FrameApp.h"
#include "app/HttpClient.h"
#include "program/ChatWindowAdapter.h"
#include "clan/Exception.h"
#include "clan/GUIManager.h"
#include "model/GameGlobalData.h"
#include "model/GameUser.h"
#include "net/GameFrame.h"
#include "script/ScriptHost.h"
#include "view/GameView.h"

namespace {
const char* const kMissingOwnUser = "数据出错.(初始化结束未收到自己的用户信息)";
const char* const kActivityScripts = "Activity";
} // namespace

FrameWindow::FrameWindow(const clan::DisplayWindowDescription& desc) : clan::DisplayWindow(desc)
{
    // Window ids are the platform's message ports; the display window gets one too.
    windowPort_.Create();
}

FrameWindow::~FrameWindow()
{
    // The view is a root of the GUI manager: delete it while the manager lives.
    delete view_;
    view_ = nullptr;
    gui_.reset();
    connections_.clear();
    gameClient_.reset();
    // The pipe's transport lives on the I/O service: drop it first.
    session_.Close();
    if (ioThread_)
        ioThread_->Stop();
    ioThread_.reset();
}

void FrameWindow::CreateGui()
{
    gui_.reset(new clan::GUIManager(*this, GetGlobalSettings().GetThemeDir()));
    view_ = CreateView(get_viewport());
}

FrameView* FrameWindow::CreateView(const clan::Rect& rect)
{
    GetGameChatWindowMaker() = [] { return std::unique_ptr<GameChatWindow>(new ChatWindowAdapter); };
    auto* view = new GameView(gui_.get(), rect);
    view->SetWindowLink(this);
    return view;
}

clan::Point FrameWindow::GetCursorScreenPosition() const { return clan::DisplayWindow::get_mouse_screen_position(); }

std::unique_ptr<GameFrame> FrameWindow::CreateGameClient(GameIpcSession& session)
{
    return std::unique_ptr<GameFrame>(new GameFrame(session));
}

void FrameWindow::Init()
{
    GetGameGlobalData().SetBaseFolder(GetGlobalSettings().GetProgramFolder());
    // Without a block the window runs on without a link.
    if (lobbyBlock_.Open(GetGlobalSettings().GetRoomToken()))
        lobbyBlock_.SetGameWindow(GetWindowId());
    if (view_)
        view_->AttachSession(&session_);
    connections_.emplace_back(session_.SigInitFinished.connect([this] { OnSessionReady(); }));
    connections_.emplace_back(session_.SigClosed.connect([this] { OnSessionClosed(); }));
    if (lobbyBlock_.IsOpen()) {
        const std::string pipe = lobbyBlock_.GetPipeName();
        if (pipe.empty()) {
            session_.ConnectCopyData(lobbyBlock_.GetLobbyWindow());
        } else {
            ioThread_.reset(new IoServiceThread);
            session_.ConnectNamedPipe(ioThread_->Context(), pipe);
            ioThread_->Start();
        }
    }
    closeConnection_ = sig_window_close().connect([this] { OnCloseRequest(); });
}

void FrameWindow::Update(int ms)
{
    if (view_)
        view_->Update(ms);
    session_.ProcessPackets();
    if (!fatalError_.empty())
        throw clan::Exception(fatalError_);
    HttpClient::Instance().Dispatch();
}

void FrameWindow::OnSessionReady()
{
    GameUser* own = session_.GetSelfUser();
    if (!gameClient_)
        gameClient_ = CreateGameClient(session_);
    // The view loads the room's and the match's packages as it attaches.
    PrepareScripts();
    if (view_)
        view_->AttachGameFrame(gameClient_.get());
    if (!own) {
        // The session keeps a handler's errors to itself; this one must end
        // the frame loop, so it leaves from Update instead.
        fatalError_ = kMissingOwnUser;
        return;
    }
    FrameApp* app = FrameApp::Instance();
    if (!own->InFree())
        gameClient_->SendGameOption(app && app->GetAllowLookOn() ? 1 : 0);
    if (!readyOnce_) {
        readyOnce_ = true;
        if (app) {
            app->SetOwnUserId(own->GetId());
            app->LoadOptions();
        }
        GameFrame* frame = gameClient_.get();
        connections_.emplace_back(frame->SigEnterTable().connect([this] { StartScripts(); }));
        connections_.emplace_back(frame->SigUserEnter().connect([this](GameUser* u) { OnUserAppeared(u); }));
        connections_.emplace_back(frame->SigUserLookon().connect([this](GameUser* u) { OnUserLooksOn(u); }));
    }
    show(true);
}

void FrameWindow::OnSessionClosed()
{
    session_.Close();
    if (FrameApp* app = FrameApp::Instance())
        app->Quit();
}

void FrameWindow::PrepareScripts()
{
    ScriptHost& host = ScriptHost::Instance();
    // A path stays in the system's encoding (UTF-8), like every other path.
    host.SetRootPath(GetGlobalSettings().GetScriptsDir());
    host.Init();
}

void FrameWindow::StartScripts()
{
    // Every table entered starts the activity packages that are in their time range then.
    PrepareScripts();
    ScriptHost::Instance().LoadScripts(kActivityScripts);
}

void FrameWindow::OnUserAppeared(GameUser*) {}

void FrameWindow::OnUserLooksOn(GameUser*) {}

void FrameWindow::OnCloseRequest()
{
    if (gameClient_)
        gameClient_->SendExitGame();
    else
        session_.SendExitGame();
    session_.Close();
    if (FrameApp* app = FrameApp::Instance())
        app->Quit();
}

void FrameWindow::Shutdown()
{
    // The service stays (stopped) until the session's transport is gone.
    if (ioThread_)
        ioThread_->Stop();
    if (view_)
        view_->Shutdown();
}
