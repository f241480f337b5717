#pragma once
#include "clan/Font.h"
#include "clan/Image.h"
#include "view/FrameView.h"

#include <memory>
#include <string>

class ChatLayer;

// The view that fills the main window until the table screen exists: the
// frame view's frame and title bar over the frame background, the room and
// the own user once the lobby has sent them, a close box, and the table chat
// as the table screen will offer it (the window beside the screen, its
// button, and Alt+1..8 and Enter passed on).
class EmptyView : public FrameView {
public:
    static constexpr int kCloseBoxSize = 28;
    static constexpr int kChatButtonWidth = 96;
    // The main window's client point the chat window is placed around.
    static constexpr int kChatAnchorX = 640;
    static constexpr int kChatAnchorY = 367;

    EmptyView(clan::GUIManager* manager, const clan::Rect& geometry);
    ~EmptyView() override;

    void AttachSession(GameIpcSession* session) override;
    void Update(int ms) override;
    void Shutdown() override;
    void Render(clan::Canvas& canvas) override;
    bool OnInputPressed(const clan::InputEvent& e) override;
    bool OnInputReleased(const clan::InputEvent& e) override;

    // The status line the view shows.
    std::string GetStatusText() const;

    // The table chat window; null until the session is attached.
    ChatLayer* GetChatWindow() const { return chat_.get(); }
    // Shows the chat window centred on the screen, unless it is showing.
    void OnChatClicked();
    clan::Rect ChatButton() const;

private:
    clan::Rect CloseBox() const;
    void CreateChatWindow();

    clan::Image background_;
    clan::Image logo_;
    clan::Font font_;
    std::unique_ptr<ChatLayer> chat_;
};
