/*
 * Draws the placeholder view that fills the main window and routes its mouse and keyboard input.
 * The constructor binds drawing and input to the GUI component's callbacks. AttachSession stores
 * the lobby session and, the first time, builds the chat window, which the status text and the
 * chat button both depend on. Update advances the chat while it shows and repaints only when the
 * status text differs from the one Render last drew into shownStatus_. Shutdown drops the chat
 * window and both pointers, after which the status falls back to the connecting text.
 */
#include "app/main/EmptyView.h"

#include "app/FrameApp.h"
#include "app/ResManager2.h"
#include "clan/Canvas.h"
#include "clan/DisplayWindow.h"
#include "clan/GUIManager.h"
#include "clan/InputEvent.h"
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "net/GameFrame.h"
#include "net/GameIpcSession.h"
#include "wui/ChatLayer.h"
#include "wui/WindowDescription.h"

namespace {
const char* const kStatusFace = "微软雅黑";
const int kStatusHeight = 20;
const char* const kChatLabel = "聊天";
// Alt with the digits '1' through '8' maps to emoticon indexes 0 to 7.
const int kEmoticonKeys = 8;
} // namespace

EmptyView::EmptyView(clan::GUIManager* manager, const clan::Rect& geometry)
    : clan::GUIComponent(manager, geometry, "frameview")
{
    func_render().set([this](clan::Canvas& c, const clan::Rect& clip) { Render(c, clip); });
    // The input handlers' return value tells the GUI whether the event was consumed; Render,
    // OnPressed and OnReleased are reached only through these callbacks.
    func_input_pressed().set([this](const clan::InputEvent& e) { return OnPressed(e); });
    func_input_released().set([this](const clan::InputEvent& e) { return OnReleased(e); });
}

EmptyView::~EmptyView() = default;

void EmptyView::AttachSession(GameIpcSession* session)
{
    session_ = session;
    // The chat window is made once; a later call replaces session_ but does not pass the new
    // session to the existing chat window.
    if (!chat_)
        CreateChatWindow();
    request_repaint();
}

void EmptyView::CreateChatWindow()
{
    // Beside the main window and owned by it, hidden until asked for; the
    // whole window drags.
    FrameApp* app = FrameApp::Instance();
    wui::WindowDescription d;
    d.SetTitle(std::string());
    d.SetVisible(true);
    d.ShowCaption(false);
    d.SetDecorations(true);
    // With no app instance the owner handle falls back to 0.
    d.SetOwnerWindow(app ? app->GetMainWindowHandle() : 0);
    chat_ = std::make_unique<ChatLayer>(d);
    clan::Point origin;
    // The anchor is the main window's screen top-left plus the fixed client offset: a window at
    // (100, 50) gives (740, 417). With no GUI manager or window the origin stays at (0, 0).
    if (clan::DisplayWindow* window = get_gui_manager() ? get_gui_manager()->get_window() : nullptr)
        origin = window->get_geometry().get_top_left();
    chat_->SetAnchor(origin.x + kChatAnchorX, origin.y + kChatAnchorY);
    chat_->Init();
    chat_->SetDraggable(true);
    chat_->SetCaptionHeight(chat_->GetHeight());
    // This runs after AttachSession has assigned session_, so the chat window gets the session
    // just attached.
    chat_->SetGameClient(session_);
    chat_->SetVisible(false);
}

void EmptyView::OnChatClicked()
{
    // A click while the window already shows does nothing, so it is not re-centred.
    if (!chat_ || chat_->IsVisible())
        return;
    if (FrameApp* app = FrameApp::Instance())
        app->CenterWindow(nullptr, chat_->GetHostWindow());
    chat_->SetVisible(true, true);
}

void EmptyView::AttachGameFrame(GameFrame* frame)
{
    frame_ = frame;
    request_repaint();
}

void EmptyView::Update(int ms)
{
    if (chat_ && chat_->IsVisible())
        chat_->Update(ms);
    // Comparing with the text last drawn avoids a repaint every frame. A change, such as the room
    // arriving or a table number appearing, triggers one.
    std::string status = GetStatusText();
    if (status != shownStatus_)
        request_repaint();
}

void EmptyView::Shutdown()
{
    chat_.reset();
    session_ = nullptr;
    frame_ = nullptr;
}

std::string EmptyView::GetStatusText() const
{
    GameUser* own = session_ ? session_->GetSelfUser() : nullptr;
    GameRoom* room = session_ ? session_->GetRoom() : nullptr;
    // The session, the room and the own user must all be known; if any is missing, the connecting
    // text stays.
    if (!room || !own)
        return "正在连接大厅...";
    std::string text = "房间: " + room->GetName() + "   玩家: " + own->GetNickName();
    if (frame_ && frame_->GetOwnTable())
        text += "   桌号: " + std::to_string(own->GetTableId() + 1);
    return text;
}

clan::Rect EmptyView::ChatButton() const
{
    const clan::Rect g = get_geometry();
    // On an 800x600 view this gives (688, 564)-(784, 596): 16 px in from the right and from 36 to
    // 4 px above the bottom.
    return clan::Rect(g.get_width() - kChatButtonWidth - 16, g.get_height() - 36, g.get_width() - 16,
                      g.get_height() - 4);
}

clan::Rect EmptyView::CloseBox() const
{
    const clan::Rect g = get_geometry();
    // On an 800-wide view this gives (764, 8)-(792, 36), a square 8 px in from the top-right
    // corner.
    return clan::Rect(g.get_width() - kCloseBoxSize - 8, 8, g.get_width() - 8, 8 + kCloseBoxSize);
}

void EmptyView::Render(clan::Canvas& canvas, const clan::Rect&)
{
    ResManager2* res = ResManager2::Instance();
    // Images are fetched on first render and retried each render while null, so a missing
    // background falls back to the solid fill.
    if (background_.is_null())
        background_ = res->GetImage("frame_bg");
    if (logo_.is_null())
        logo_ = res->GetImage("frame_logo");
    const clan::Rect g = get_geometry();
    if (background_.is_null())
        canvas.fill_rect(clan::Rect(0, 0, g.get_width(), g.get_height()), clan::Colorf(0.05f, 0.25f, 0.45f));
    else
        background_.draw(canvas, clan::Rect(0, 0, g.get_width(), g.get_height()));
    if (!logo_.is_null())
        logo_.draw(canvas, 16, 12);

    if (font_.is_null())
        font_ = clan::Font(canvas, kStatusFace, kStatusHeight);
    // Update compares against exactly the text stored here.
    shownStatus_ = GetStatusText();
    // A translucent band over the bottom 40 px, with the status baseline 14 px above the bottom
    // edge.
    canvas.fill_rect(clan::Rect(0, g.get_height() - 40, g.get_width(), g.get_height()), clan::Colorf(0, 0, 0, 0.45f));
    if (!font_.is_null())
        font_.draw_text(canvas, 20.0f, float(g.get_height() - 14), shownStatus_, clan::Colorf::white());

    // The button is drawn only once the chat window exists, matching OnPressed, which ignores that
    // area before then.
    if (chat_) {
        const clan::Rect chat = ChatButton();
        canvas.fill_rect(chat, clan::Colorf(0.95f, 0.7f, 0.15f, 0.95f));
        if (!font_.is_null())
            font_.draw_text(canvas, float(chat.left + 28), float(chat.bottom - 9), kChatLabel, clan::Colorf::white());
    }

    const clan::Rect box = CloseBox();
    canvas.fill_rect(box, clan::Colorf(0.7f, 0.15f, 0.1f, 0.9f));
    // A white cross: one bar turned both ways around the box's centre.
    const float half = kCloseBoxSize / 2.0f - 6;
    for (float angle : {45.0f, -45.0f}) {
        // Push and pop keep the translate and rotate from affecting later drawing.
        canvas.push_modelview();
        canvas.translate(box.left + kCloseBoxSize / 2.0f, box.top + kCloseBoxSize / 2.0f);
        canvas.rotate(clan::Angle::from_degrees(angle));
        canvas.fill_rect(clan::Rectf(-half, -2, half, 2), clan::Colorf::white());
        canvas.pop_modelview();
    }
}

bool EmptyView::OnPressed(const clan::InputEvent& e)
{
    // Only left-button pointer presses count, and the close box is tested first. The press is
    // consumed even when onClose is empty.
    if (e.device == clan::InputEvent::pointer && e.id == clan::mouse_left && CloseBox().contains(e.mouse_pos)) {
        if (onClose)
            onClose();
        return true;
    }
    if (e.device == clan::InputEvent::pointer && e.id == clan::mouse_left && chat_ && ChatButton().contains(e.mouse_pos)) {
        OnChatClicked();
        return true;
    }
    return false;
}

bool EmptyView::OnReleased(const clan::InputEvent& e)
{
    // Keys act on release and only once the chat window exists.
    if (!chat_ || e.device != clan::InputEvent::keyboard)
        return false;
    // Emoticons by Alt and a digit; Enter sends the line while the window shows.
    if (e.alt && e.id >= '1' && e.id < '1' + kEmoticonKeys) {
        // For example, Alt+3 sends index 2, whether or not the chat window shows.
        chat_->SendEmoticon(e.id - '1');
        return true;
    }
    // Enter sends only while the chat window is visible; otherwise the key is passed on
    // unconsumed.
    if (e.id == clan::keycode_enter && chat_->IsVisible()) {
        chat_->OnSend();
        return true;
    }
    return false;
}
