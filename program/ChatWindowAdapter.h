#pragma once
#include "view/GameChatWindow.h"

#include <memory>

class ChatLayer;

// The toolkit's table chat window as the game view drives it: beside the
// main window and owned by it, hidden until asked for.
class ChatWindowAdapter : public GameChatWindow {
public:
    ChatWindowAdapter();
    ~ChatWindowAdapter() override;

    ChatLayer* GetLayer() const { return chat_.get(); }

    void SetAnchor(int x, int y) override;
    void Init() override;
    void SetDraggable(bool draggable) override;
    void SetCaptionHeight(int height) override;
    int GetHeight() const override;
    void SetGameClient(GameIpcSession* session) override;
    void SetVisible(bool visible, bool activate) override;
    bool IsVisible() const override;
    void Center() override;
    void Update(int ms) override;
    int GetEmoticonCount() const override;
    void SendEmoticon(int index) override;
    void OnSend() override;

private:
    std::unique_ptr<ChatLayer> chat_;
};
