#pragma once
#include "clan/DisplayWindow.h"
#include "clan/Signal.h"
#include "net/GameIpcSession.h"
#include "net/IoServiceThread.h"
#include "net/LobbyShm.h"
#include "platform/WindowPort.h"
#include "view/FrameWindowLink.h"

#include <boost/signals2/connection.hpp>

#include <memory>
#include <string>
#include <vector>

namespace clan {
class GUIManager;
struct DisplayWindowDescription;
}
class FrameView;
class GameFrame;
class GameUser;

// The client's one display window: the GUI manager with the theme, the view
// that fills it, the lobby link (block, session, pipe I/O thread) and the game
// client; it decides what happens when the session is ready or closes and when
// the user closes the window. The view reaches the window through its link.
class FrameWindow : public clan::DisplayWindow, public FrameWindowLink {
public:
    explicit FrameWindow(const clan::DisplayWindowDescription& desc);
    virtual ~FrameWindow();

    virtual void CreateGui();
    virtual void Init();
    virtual void Shutdown();
    virtual void Update(int ms);
    virtual void OnCloseRequest();

    // What the view asks of the window.
    void RequestClose() override { OnCloseRequest(); }
    void MinimizeWindow() override { minimize(); }
    void MaximizeWindow() override { maximize(); }
    void RestoreWindow() override { restore(); }
    clan::Point GetWindowPosition() const override { return get_geometry().get_top_left(); }
    void SetWindowPosition(const clan::Point& topLeft) override { set_position(topLeft); }
    clan::Point GetCursorScreenPosition() const override;

    clan::GUIManager* GetGuiManager() const { return gui_.get(); }
    FrameView* GetView() const { return view_; }
    GameFrame* GetGameClient() const { return gameClient_.get(); }
    GameIpcSession& GetSession() { return session_; }
    // The window's id among the platform's windows (what the lobby block holds).
    uint32_t GetWindowId() const { return windowPort_.IsOpen() ? windowPort_.Id() : get_id(); }
    bool HasIoThread() const { return ioThread_ && ioThread_->Running(); }

protected:
    virtual std::unique_ptr<GameFrame> CreateGameClient(GameIpcSession& session);
    virtual FrameView* CreateView(const clan::Rect& rect);
    virtual void OnSessionReady();
    virtual void OnSessionClosed();
    virtual void StartScripts();
    // The script host's folder and state, ready for the packages the view loads.
    void PrepareScripts();
    virtual void OnUserAppeared(GameUser* user);
    virtual void OnUserLooksOn(GameUser* user);

private:
    std::unique_ptr<clan::GUIManager> gui_;
    FrameView* view_ = nullptr;
    std::unique_ptr<GameFrame> gameClient_;
    platform::WindowPort windowPort_;
    LobbyShm lobbyBlock_;
    GameIpcSession session_;
    std::unique_ptr<IoServiceThread> ioThread_;
    clan::Slot closeConnection_;
    std::vector<boost::signals2::scoped_connection> connections_;
    bool readyOnce_ = false;
    std::string fatalError_;
};
