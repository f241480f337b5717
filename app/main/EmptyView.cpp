#include "app/main/EmptyView.h"

#include "app/ResManager2.h"
#include "clan/Canvas.h"
#include "clan/InputEvent.h"
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "net/GameFrame.h"
#include "net/GameIpcSession.h"

namespace {
const char* const kStatusFace = "微软雅黑";
const int kStatusHeight = 20;
// Below the title bar.
const int kLogoLeft = 16;
const int kLogoTop = 40;
} // namespace

EmptyView::EmptyView(clan::GUIManager* manager, const clan::Rect& geometry) : FrameView(manager, geometry) {}

EmptyView::~EmptyView() = default;

std::string EmptyView::GetStatusText() const
{
    GameIpcSession* session = GetSession();
    GameUser* own = session ? session->GetSelfUser() : nullptr;
    GameRoom* room = session ? session->GetRoom() : nullptr;
    if (!room || !own)
        return "正在连接大厅...";
    std::string text = "房间: " + room->GetName() + "   玩家: " + own->GetNickName();
    if (GetGameFrame() && GetGameFrame()->GetOwnTable())
        text += "   桌号: " + std::to_string(own->GetTableId() + 1);
    return text;
}

clan::Rect EmptyView::CloseBox() const
{
    const clan::Rect g = get_geometry();
    return clan::Rect(g.get_width() - kCloseBoxSize - 8, 2, g.get_width() - 8, 2 + kCloseBoxSize);
}

void EmptyView::Render(clan::Canvas& canvas)
{
    ResManager2* res = ResManager2::Instance();
    if (background_.is_null())
        background_ = res->GetImage("frame_bg");
    if (logo_.is_null())
        logo_ = res->GetImage("frame_logo");
    const clan::Rect g = get_geometry();
    if (background_.is_null())
        canvas.fill_rect(clan::Rect(0, 0, g.get_width(), g.get_height()), clan::Colorf(0.05f, 0.25f, 0.45f));
    else
        background_.draw(canvas, clan::Rect(0, 0, g.get_width(), g.get_height()));
    // The frame, the icon and the title over the background.
    FrameView::Render(canvas);
    if (!logo_.is_null())
        logo_.draw(canvas, kLogoLeft, kLogoTop);

    if (font_.is_null())
        font_ = clan::Font(canvas, kStatusFace, kStatusHeight);
    canvas.fill_rect(clan::Rect(0, g.get_height() - 40, g.get_width(), g.get_height()), clan::Colorf(0, 0, 0, 0.45f));
    if (!font_.is_null())
        font_.draw_text(canvas, 20.0f, float(g.get_height() - 14), GetStatusText(), clan::Colorf::white());

    const clan::Rect box = CloseBox();
    canvas.fill_rect(box, clan::Colorf(0.7f, 0.15f, 0.1f, 0.9f));
    // A white cross: one bar turned both ways around the box's centre.
    const float half = kCloseBoxSize / 2.0f - 6;
    for (float angle : {45.0f, -45.0f}) {
        canvas.push_modelview();
        canvas.translate(box.left + kCloseBoxSize / 2.0f, box.top + kCloseBoxSize / 2.0f);
        canvas.rotate(clan::Angle::from_degrees(angle));
        canvas.fill_rect(clan::Rectf(-half, -2, half, 2), clan::Colorf::white());
        canvas.pop_modelview();
    }
}

bool EmptyView::OnInputPressed(const clan::InputEvent& e)
{
    if (e.device == clan::InputEvent::pointer && e.id == clan::mouse_left && CloseBox().contains(e.mouse_pos)) {
        OnCloseClicked();
        return true;
    }
    return FrameView::OnInputPressed(e);
}
