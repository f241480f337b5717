#pragma once
#include <memory>

#include "wui/Label.h"

namespace wui {

class NativeEdit;

// A label the user can edit. Idle it draws its text like a label (a password
// as its mask); while it has the keyboard focus our text engine edits the
// text in place and writes every change back.
class Edit : public Label {
public:
    using ReturnSignal = boost::signals2::signal<void()>;

    explicit Edit(Widget* parent);
    ~Edit() override;

    void SetText(const std::string& text) override;
    void SetMaxChar(int count);
    int GetMaxChar() const { return maxChar_; }
    void SetReadOnly(bool on);
    bool IsReadOnly() const { return readOnly_; }
    void SetPasswordMode(bool on);
    bool GetPasswordMode() const { return passwordMode_; }
    // A code point; 0 masks with "*".
    void SetPasswordChar(uint32_t character);
    uint32_t GetPasswordChar() const { return passwordChar_; }
    void SetNumberOnly(bool on);
    uint32_t GetExtraStyle() const { return extraStyle_; }
    void SetNativeBackgroundColor(Color color);
    Color GetNativeBackgroundColor() const { return nativeBackgroundColor_; }
    Size GetMargins() const { return margins_; }
    ReturnSignal& FuncReturnPressed() { return *returnPressed_; }

    // The editing state, null while idle.
    NativeEdit* GetNativeEdit() const { return nativeEdit_.get(); }

    static constexpr int DefaultMaxChar = 255;
    static constexpr uint32_t DefaultPasswordChar = '*';

private:
    void OnMessage(Message& message);
    void RenderEdit(XGraphics& g, const Rect& clip);
    void BeginEditing();
    void EndEditing();
    // Hands a key or character to the engine; true when it took it.
    bool ForwardInput(const InputEvent& e);
    std::string MaskedText() const;
    unsigned EditFlags() const;

    std::unique_ptr<NativeEdit> nativeEdit_;
    int maxChar_ = DefaultMaxChar;
    bool readOnly_ = false;
    bool passwordMode_ = false;
    uint32_t passwordChar_ = DefaultPasswordChar;
    Color nativeBackgroundColor_ = NoColor;
    uint32_t extraStyle_ = 0;
    SharedSignal<ReturnSignal> returnPressed_;
    Size margins_{2, 3};
    // Keys whose press the engine took; their release is taken too.
    std::vector<int> keysTaken_;
};

} // namespace wui
