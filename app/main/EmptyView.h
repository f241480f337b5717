#pragma once
#include "clan/Font.h"
#include "clan/Image.h"
#include "view/FrameView.h"

#include <string>

// The view that fills the main window until the table screen exists: the
// frame view's frame and title bar over the frame background, the room and
// the own user once the lobby has sent them, and a close box.
class EmptyView : public FrameView {
public:
    static constexpr int kCloseBoxSize = 28;

    EmptyView(clan::GUIManager* manager, const clan::Rect& geometry);
    ~EmptyView() override;

    void Render(clan::Canvas& canvas) override;
    bool OnInputPressed(const clan::InputEvent& e) override;

    // The status line the view shows.
    std::string GetStatusText() const;

private:
    clan::Rect CloseBox() const;

    clan::Image background_;
    clan::Image logo_;
    clan::Font font_;
};
