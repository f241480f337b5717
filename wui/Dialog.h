#pragma once
#include "wui/Window.h"

namespace wui {

// A window that ends with a result code on Escape (1) or Enter (2).
class Dialog : public Window {
public:
    enum Result { ResultNone = 0, ResultCancel = 1, ResultOk = 2 };
    static constexpr int DefaultWidth = 480;
    static constexpr int DefaultHeight = 326;

    // A dialog with an owner gets the dialog frame.
    static Dialog* Create(WindowDescription description, Widget* owner);

    Dialog(const WindowDescription& description, Widget* owner);
    void Init();
    // Stores the result, then closes through the host window. The close
    // handlers may delete the dialog: read the result from their side.
    void EndDialog(int code);
    int GetResult() const { return result_; }

private:
    void OnDialogMessage(Message& message);
    int result_ = ResultNone;
};

} // namespace wui
