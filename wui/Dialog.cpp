/*
 * Makes a Window that closes itself with a result code when Escape or Enter arrives. Create gives
 * an owned dialog the dialog frame, then Init sets the type, cancel flag, white background and
 * default size, and hooks OnDialogMessage into message processing. EndDialog records the code
 * before asking the host window to close.
 */
#include "wui/Dialog.h"

#include "wui/HostWindow.h"
#include "wui/Message.h"

namespace wui {

Dialog* Dialog::Create(WindowDescription description, Widget* owner)
{
    if (owner)
        description.SetDialogFrame(true);
    Dialog* d = new Dialog(description, owner);
    d->Init();
    return d;
}

Dialog::Dialog(const WindowDescription& description, Widget* owner) : Window(description, owner) {}

void Dialog::Init()
{
    SetTypeName("Dialog");
    SetCancel(true);
    SetBackgroundColor(0xFFFFFF);
    if (GetHostWindow()) {
        Rect outer = GetWindowGeometry();
        // Keeps the current top-left corner and resizes to 480 by 326, but only once a host window
        // exists.
        SetWindowGeometry(Rect(outer.x, outer.y, DefaultWidth, DefaultHeight), false);
    }
    FuncProcessMessage().connect([this](Message& m) { OnDialogMessage(m); });
}

void Dialog::EndDialog(int code)
{
    result_ = code;
    if (HostWindow* host = GetHostWindow())
        host->SendClose();
}

void Dialog::OnDialogMessage(Message& message)
{
    // Messages already consumed are skipped, so a child that handled Enter or Escape first keeps
    // it.
    if (message.IsConsumed() || !message.IsKind(InputMessageKind))
        return;
    InputEvent e = InputMessage(message).GetEvent();
    if (e.id == KeyEscape) {
        message.SetConsumed();
        EndDialog(ResultCancel);
    } else if (e.id == KeyReturn) {
        message.SetConsumed();
        EndDialog(ResultOk);
    }
}

} // namespace wui
