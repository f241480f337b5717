#pragma once
#include "clan/DisplayWindow.h"
#include "clan/Signal.h"
#include "net/GameIpcSession.h"
#include "net/IoServiceThread.h"
#include "net/LobbyShm.h"
#include "platform/WindowPort.h"

#include <boost/signals2/connection.hpp>

#include <memory>
#include <string>
#include <vector>

namespace clan {
class GUIManager;
struct DisplayWindowDescription;
}
class EmptyView;
class GameFrame;
class GameUser;

// The client's one display window: the GUI manager with the theme, the view
// that fills it, the lobby link (block, session, pipe I/O thread) and the game
// client; it decides what happens when the session is ready or closes and when
// the user closes the window.
class FrameWindow : public clan::DisplayWindow {
public:
    explicit FrameWindow(const clan::DisplayWindowDescription& desc);
    virtual ~FrameWindow();

    virtual void CreateGui();
    virtual void Init();
    virtual void Shutdown();
    virtual void Update(int ms);
    virtual void OnCloseRequest();

    clan::GUIManager* GetGuiManager() const { return gui_.get(); }
    EmptyView* GetView() const { return view_; }
    GameFrame* GetGameClient() const { return gameClient_.get(); }
    GameIpcSession& GetSession() { return session_; }
    // The window's id among the platform's windows (what the lobby block holds).
    uint32_t GetWindowId() const { return windowPort_.IsOpen() ? windowPort_.Id() : get_id(); }
    bool HasIoThread() const { return ioThread_ && ioThread_->Running(); }

protected:
    virtual std::unique_ptr<GameFrame> CreateGameClient(GameIpcSession& session);
    virtual EmptyView* CreateView(const clan::Rect& rect);
    virtual void OnSessionReady();
    virtual void OnSessionClosed();
    virtual void StartScripts();
    virtual void OnUserAppeared(GameUser* user);
    virtual void OnUserLooksOn(GameUser* user);

private:
    std::unique_ptr<clan::GUIManager> gui_;
    EmptyView* view_ = nullptr;
    std::unique_ptr<GameFrame> gameClient_;
    platform::WindowPort windowPort_;
    LobbyShm lobbyBlock_;
    GameIpcSession session_;
    std::unique_ptr<IoServiceThread> ioThread_;
    clan::Slot closeConnection_;
    std::vector<boost::signals2::scoped_connection> connections_;
    bool readyOnce_ = false;
    bool scriptsStarted_ = false;
    std::string fatalError_;
};
