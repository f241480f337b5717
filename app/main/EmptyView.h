#pragma once
#include "clan/Font.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"

#include <functional>
#include <string>

class GameFrame;
class GameIpcSession;

// The view that fills the main window until the table screen exists: the
// frame background, the room and the own user once the lobby has sent them,
// and a close box. It offers the hooks the main window calls on its view.
class EmptyView : public clan::GUIComponent {
public:
    static constexpr int kCloseBoxSize = 28;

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

private:
    void Render(clan::Canvas& canvas, const clan::Rect& clip);
    bool OnPressed(const clan::InputEvent& e);
    clan::Rect CloseBox() const;

    GameIpcSession* session_ = nullptr;
    GameFrame* frame_ = nullptr;
    clan::Image background_;
    clan::Image logo_;
    clan::Font font_;
    std::string shownStatus_;
};
