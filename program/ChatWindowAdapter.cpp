/*
 * Builds one ChatLayer in the constructor from a window description and forwards each
 * GameChatWindow call to it, so every method expects that layer to exist. The layer is asked for
 * as visible, with decorations but no caption, and owned by the application's main native window.
 */
#include "program/ChatWindowAdapter.h"

#include "app/FrameApp.h"
#include "wui/ChatLayer.h"
#include "wui/WindowDescription.h"

ChatWindowAdapter::ChatWindowAdapter()
{
    FrameApp* app = FrameApp::Instance();
    wui::WindowDescription d;
    d.SetTitle(std::string());
    d.SetVisible(true);
    d.ShowCaption(false);
    d.SetDecorations(true);
    // With no FrameApp instance the owner handle is 0.
    d.SetOwnerWindow(app ? static_cast<wui::NativeWindowHandle>(app->GetMainNativeWindow()) : 0);
    chat_ = std::make_unique<ChatLayer>(d);
}

ChatWindowAdapter::~ChatWindowAdapter() = default;

void ChatWindowAdapter::SetAnchor(int x, int y) { chat_->SetAnchor(x, y); }
void ChatWindowAdapter::Init() { chat_->Init(); }
void ChatWindowAdapter::SetDraggable(bool draggable) { chat_->SetDraggable(draggable); }
void ChatWindowAdapter::SetCaptionHeight(int height) { chat_->SetCaptionHeight(height); }
int ChatWindowAdapter::GetHeight() const { return chat_->GetHeight(); }
void ChatWindowAdapter::SetGameClient(GameIpcSession* session) { chat_->SetGameClient(session); }
void ChatWindowAdapter::SetVisible(bool visible, bool activate)
{
    // Only showing with activation goes through Present; every other pair of flags reaches the
    // layer's SetVisible unchanged.
    if (visible && activate)
        chat_->Present();
    else
        chat_->SetVisible(visible, activate);
}
bool ChatWindowAdapter::IsVisible() const { return chat_->IsVisible(); }

void ChatWindowAdapter::Center()
{
    // Without an application instance nothing moves; otherwise the layer's host window is centred
    // with no parent given.
    if (FrameApp* app = FrameApp::Instance())
        app->CenterWindow(nullptr, chat_->GetHostWindow());
}

void ChatWindowAdapter::Update(int ms) { chat_->Update(ms); }
int ChatWindowAdapter::GetEmoticonCount() const { return chat_->GetEmoticonCount(); }
void ChatWindowAdapter::SendEmoticon(int index) { chat_->SendEmoticon(index); }
void ChatWindowAdapter::OnSend() { chat_->OnSend(); }
