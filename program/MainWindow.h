#pragma once
#include "program/FrameWindow.h"
#include "clan/Cursor.h"

// The game's main window: the fish-game client, the two cursors, the icon,
// the volumes, and a question before leaving during a match break.
class MainWindow : public FrameWindow {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 734;
    static constexpr int kCursorArrow = 0;
    static constexpr int kCursorAim = 1;
    static const char* const kLeaveDuringBreak;

    explicit MainWindow(const clan::DisplayWindowDescription& desc);
    ~MainWindow() override;

    void Init() override;
    void Update(int ms) override;
    void OnCloseRequest() override;

    void SetCursorKind(int kind);
    int GetCursorKind() const { return cursorKind_; }
    // Whether leaving now needs the player's confirmation (a match break).
    bool InMatchBreak();

protected:
    std::unique_ptr<GameFrame> CreateGameClient(GameIpcSession& session) override;
    void OnSessionReady() override;

private:
    clan::Cursor arrowCursor_;
    clan::Cursor aimCursor_;
    int cursorKind_ = kCursorArrow;
};
