#pragma once
#include "clan/Font.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"

#include <functional>
#include <memory>
#include <string>

class ChatLayer;
class GameFrame;
class GameIpcSession;

// The view that fills the main window until the table screen exists: the
// frame background, the room and the own user once the lobby has sent them,
// a close box, and the table chat as the table screen will offer it (the
// window beside the screen, its button, and Alt+1..8 and Enter passed on).
// It offers the hooks the main window calls on its view.
class EmptyView : public clan::GUIComponent {
public:
    static constexpr int kCloseBoxSize = 28;
    static constexpr int kChatButtonWidth = 96;
    // The main window's client point the chat window is placed around.
    static constexpr int kChatAnchorX = 640;
    static constexpr int kChatAnchorY = 367;

    EmptyView(clan::GUIManager* manager, const clan::Rect& geometry);
    ~EmptyView() override;

    void AttachSession(GameIpcSession* session);
    void AttachGameFrame(GameFrame* frame);
    void Update(int ms);
    void Shutdown();

    // Called when the close box is clicked.
    std::function<void()> onClose;

    // The status line the view shows.
    std::string GetStatusText() const;

    // The table chat window; null until the session is attached.
    ChatLayer* GetChatWindow() const { return chat_.get(); }
    // Shows the chat window centred on the screen, unless it is showing.
    void OnChatClicked();
    clan::Rect ChatButton() const;

private:
    void Render(clan::Canvas& canvas, const clan::Rect& clip);
    bool OnPressed(const clan::InputEvent& e);
    bool OnReleased(const clan::InputEvent& e);
    clan::Rect CloseBox() const;
    void CreateChatWindow();

    GameIpcSession* session_ = nullptr;
    GameFrame* frame_ = nullptr;
    clan::Image background_;
    clan::Image logo_;
    clan::Font font_;
    std::string shownStatus_;
    std::unique_ptr<ChatLayer> chat_;
};
