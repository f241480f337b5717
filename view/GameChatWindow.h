#pragma once
// The table chat window as the game view drives it. The toolkit's chat window
// sits beside the game screen as a native window of its own; the program
// installs the maker that builds it. Until a maker is installed the view has
// no chat window: the chat button, Enter and the Alt+digit emoticons do
// nothing, and chat lines from other players still show as bubbles.
#include <functional>
#include <memory>

class GameIpcSession;

class GameChatWindow {
public:
    virtual ~GameChatWindow() = default;
    // The screen point around which Init places the window.
    virtual void SetAnchor(int x, int y) = 0;
    virtual void Init() = 0;
    virtual void SetDraggable(bool draggable) = 0;
    virtual void SetCaptionHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    // The session through which chat lines go out.
    virtual void SetGameClient(GameIpcSession* session) = 0;
    virtual void SetVisible(bool visible, bool activate) = 0;
    virtual bool IsVisible() const = 0;
    // Centres the window on the screen's work area.
    virtual void Center() = 0;
    virtual void Update(int ms) = 0;
    virtual int GetEmoticonCount() const = 0;
    virtual void SendEmoticon(int index) = 0;
    // Sends the typed line.
    virtual void OnSend() = 0;
};

// Makes the chat window, owned by the main window; empty: no chat window.
using GameChatWindowMaker = std::function<std::unique_ptr<GameChatWindow>()>;
GameChatWindowMaker& GetGameChatWindowMaker();
