#pragma once
#include <string>

#include "wui/Window.h"

class GameIpcSession;

namespace wui {
class PushButton;
class RichEdit;
class Scale9Image;
} // namespace wui

// The table chat window beside the game screen: a one-line edit, a send
// button, a close button and a row of emoticon buttons. A line sent goes to
// everyone at the table; an emoticon goes as "emoticon_<index>". Closing it
// only hides it.
class ChatLayer : public wui::Window {
public:
    static constexpr const char* ImageFolder = "Images/chatlayer/";
    static constexpr const char* BackgroundFile = "chatlayer_back.png";
    static constexpr const char* CloseButtonFile = "chatlayer_btn_close.png";
    static constexpr const char* SendButtonFile = "chatlayer_btn_send.png";
    static constexpr const char* LayoutFile = "chaylayer.xml";
    static constexpr const char* EditName = "myEdit";
    static constexpr const char* EmoticonButtonName = "btn_emoticon_%1";
    static constexpr const char* EmoticonText = "emoticon_";
    static constexpr int EmoticonKeys = 8;
    // Everyone at the table, in white.
    static constexpr uint32_t ChatReceiver = 0;
    static constexpr uint32_t ChatColour = 0xFFFFFF;
    static constexpr int EditFontSlot = 5;
    static constexpr int EditLimit = 20;

    explicit ChatLayer(const wui::WindowDescription& description, wui::Widget* owner = nullptr);
    ~ChatLayer() override;

    void SetAnchor(int x, int y) { anchor_ = wui::Point(x, y); }
    void SetGameClient(GameIpcSession* sender) { sender_ = sender; }
    // Builds the content from the resource folder; call once.
    void Init();
    // The per-frame step while the window is shown.
    void Update(int ms = 0);
    // Sends the edit's line; false only when there is a line but no sender.
    bool OnSend();
    void SendEmoticon(int index);
    // Shows the window as the active one, its edit holding the keyboard: the
    // player opens it to type.
    void Present();
    void OnKeyMessage(wui::Message& message);
    int GetEmoticonCount() const { return emoticonCount_; }

    wui::RichEdit* GetEdit() const { return edit_; }
    wui::PushButton* GetCloseButton() const { return closeButton_; }
    wui::PushButton* GetSendButton() const { return sendButton_; }

private:
    bool OnEditInput(const wui::InputEvent& e);
    bool OnCloseRequest();
    void Send(const std::string& text);
    void HideIfShown();

    wui::Scale9Image* background_ = nullptr;
    wui::PushButton* closeButton_ = nullptr;
    wui::PushButton* sendButton_ = nullptr;
    wui::RichEdit* edit_ = nullptr;
    int emoticonCount_ = 0;
    GameIpcSession* sender_ = nullptr;
    wui::Point anchor_;
    bool selectAllPending_ = false;
};
