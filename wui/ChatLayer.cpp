/*
 * Builds and runs the table chat window. Init loads the background and shapes the window to it,
 * creates the close and send buttons, loads the layout file for the edit and the emoticon buttons,
 * and wires their signals. Lines reach OnSend from Return or the send button; OnSend cleans the
 * text before Send hands it to the game session. Alt with a digit, or an emoticon button, sends an
 * emoticon token instead. Nothing is sent until SetGameClient supplies a session, and SetAnchor
 * must come before Init, which places the window around the anchor.
 */
#include "wui/ChatLayer.h"

#include "base/AppSettings.h"
#include "base/StringHelper.h"
#include "net/GameIpcSession.h"
#include "wui/Image.h"
#include "wui/LoadContext.h"
#include "wui/Manager.h"
#include "wui/Message.h"
#include "wui/PushButton.h"
#include "wui/ResourceManager.h"
#include "wui/RichEdit.h"
#include "wui/Scale9Image.h"
#include "wui/UiLoader.h"

#include <glib.h>

using namespace wui;

namespace {

constexpr int CloseButtonInset = 10;
constexpr int SendButtonRight = 130;
constexpr int SendButtonBottom = 80;
constexpr int AnchorShiftX = 100;
constexpr int AnchorShiftY = 50;
constexpr int KeyFirstDigit = '1';

// Replaces the first "%1" with n, so a pattern ending "_%1" with n 3 ends "_3"; a pattern without
// "%1" comes back unchanged.
std::string Numbered(const char* pattern, int n)
{
    std::string s = pattern;
    size_t at = s.find("%1");
    if (at != std::string::npos)
        s.replace(at, 2, std::to_string(n));
    return s;
}

// Bytes below 0x20, and DEL. Every byte of a multibyte UTF-8 character is 0x80 or above, so none
// of them is caught here.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The line as the lobby's code page can carry it: a character it lacks
// becomes "?", as reading an edit in that code page gives it, instead of
// failing the whole line. Control characters (escape sequences, bells,
// line breaks) are dropped: other players' screens and logs show the line.
std::string Carriable(const std::string& utf8)
{
    std::string out;
    // Steps one UTF-8 character at a time; each character is kept only if Utf8ToGbk converts it to
    // something non-empty.
    for (const char* p = utf8.c_str(); *p; p = g_utf8_next_char(p)) {
        if (IsControl(*p))
            continue;
        std::string one(p, static_cast<size_t>(g_utf8_next_char(p) - p));
        out += Utf8ToGbk(one).empty() ? std::string("?") : one;
    }
    return out;
}

} // namespace

ChatLayer::ChatLayer(const WindowDescription& description, Widget* owner) : Window(description, owner)
{
    // Closing hides the window instead of destroying it, and returning true reports the close as
    // handled.
    FuncClose().connect([this] { return OnCloseRequest(); });
    // The window's own drawing is all there is.
    FuncRender().connect([](XGraphics&, const Rect&) {});
    FuncProcessMessage().connect([this](Message& m) { OnKeyMessage(m); });
}

ChatLayer::~ChatLayer()
{
    delete closeButton_;
    delete sendButton_;
}

bool ChatLayer::OnCloseRequest()
{
    SetVisible(false, true);
    return true;
}

void ChatLayer::Init()
{
    ResourceManager& resources = Manager::Instance().GetResourceManager();
    const std::string folder = GetGlobalSettings().GetResourcesDir() + ImageFolder;

    Image* back = resources.GetImage(folder + BackgroundFile);
    background_ = resources.GetScale9Image(folder + BackgroundFile, Rect(0, 0, 0, 0));
    // The window is shaped only if the picture is valid and both lookups succeed; otherwise it
    // keeps its described geometry.
    if (back && back->IsValid() && background_) {
        SetRegionMode(RegionImage);
        SetRegionEnabled(true);
        SetBackgroundImage(background_);
        Rect r = GetWindowGeometry();
        // Centres the current size on the anchor, then shifts 100 right and 50 down. For example,
        // anchor (400,300) with a 200 by 100 window gives (400,300). The size then becomes the
        // picture's.
        SetWindowGeometry(Rect(anchor_.x - r.width / 2 + AnchorShiftX, anchor_.y - r.height / 2 + AnchorShiftY,
                               back->GetWidth(), back->GetHeight()));
        // A window already of the picture's size gets no resize to shape it.
        ApplyRegion();
    }

    closeButton_ = new PushButton(this);
    closeButton_->SetStateLayout(PushButton::FourFrames);
    closeButton_->SetBackgroundImage(resources.GetImage(folder + CloseButtonFile));
    Size cs = closeButton_->GetSize();
    // Sits 10 pixels in from the top and right edges; GetWidth already reflects the geometry set
    // above.
    closeButton_->SetGeometry(Rect(GetWidth() - cs.width - CloseButtonInset, CloseButtonInset, cs.width, cs.height));
    closeButton_->SetVisible(true);
    closeButton_->SetEnabled(true);
    closeButton_->FuncClicked().connect([this] { OnCloseRequest(); });

    sendButton_ = new PushButton(this);
    sendButton_->SetStateLayout(PushButton::FourFrames);
    sendButton_->SetBackgroundImage(resources.GetImage(folder + SendButtonFile));
    Size ss = sendButton_->GetSize();
    // The send button's top-left corner sits 130 from the right and 80 from the bottom, whatever
    // the button's own size.
    sendButton_->SetGeometry(Rect(GetWidth() - SendButtonRight, GetHeight() - SendButtonBottom, ss.width, ss.height));
    sendButton_->SetVisible(true);
    sendButton_->SetEnabled(true);
    sendButton_->FuncClicked().connect([this] { OnSend(); });

    LoadContext context;
    context.parentWidget = this;
    UiLoader::Instance().Load(GetGlobalSettings().GetResourcesDir() + LayoutFile, &context);

    // The edit comes from the layout file; without it, only emoticons can be sent.
    edit_ = dynamic_cast<RichEdit*>(FindChild(EditName));
    if (edit_) {
        edit_->SetBackground(0, 0.0f);
        edit_->SetFontIndex(EditFontSlot);
        edit_->SetLimitText(EditLimit);
        edit_->SetMultiLine(false);
        // A single line of at most 20 characters that scrolls sideways instead of wrapping.
        edit_->SetAutoHorScroll(true);
        edit_->FuncInput().connect([this](const InputEvent& e) { return OnEditInput(e); });
        edit_->FuncProcessMessage().connect([this](Message& m) { OnKeyMessage(m); });
    }

    int i = 0;
    // Buttons are found by consecutive numbers from 0, and the first missing number ends the
    // search, so a gap hides every later button. The count is that first missing number.
    for (;; ++i) {
        auto* button = dynamic_cast<PushButton*>(FindChild(Numbered(EmoticonButtonName, i)));
        if (!button)
            break;
        button->FuncClicked().connect([this, i] { SendEmoticon(i); });
    }
    emoticonCount_ = i;
}

bool ChatLayer::OnEditInput(const InputEvent& e)
{
    // Return sends on release; returning false leaves the event to the edit as well.
    if (e.type == Released && e.id == KeyReturn)
        OnSend();
    return false;
}

void ChatLayer::OnKeyMessage(Message& message)
{
    if (!message.IsKind(InputMessageKind))
        return;
    InputEvent e = InputMessage(message).GetEvent();
    if (e.type != Released)
        return;
    if (e.id == KeyReturn) {
        message.SetConsumed();
        OnSend();
    } else if (e.id >= KeyFirstDigit && e.id < KeyFirstDigit + EmoticonKeys && e.alt && sender_) {
        message.SetConsumed();
        Send(EmoticonText + std::to_string(e.id - KeyFirstDigit));
    }
}

void ChatLayer::Send(const std::string& text) { sender_->SendChat(text, ChatReceiver, ChatColour); }

void ChatLayer::HideIfShown()
{
    if (IsVisible())
        SetVisible(false, true);
}

bool ChatLayer::OnSend()
{
    std::string text;
    if (edit_) {
        // The edit is emptied even when nothing ends up sent.
        text = Carriable(edit_->GetText());
        edit_->SetText("");
        edit_->RequestRepaint();
    }
    // An empty or all-space line counts as handled: it returns true and sends nothing.
    if (text.empty() || text.find_first_not_of(' ') == std::string::npos)
        return true;
    if (!sender_)
        return false;
    Send(text);
    HideIfShown();
    return true;
}

void ChatLayer::SendEmoticon(int index)
{
    if (!sender_)
        return;
    Send(EmoticonText + std::to_string(index));
    HideIfShown();
}

void ChatLayer::Present()
{
    // Set first: a window not yet active keeps it for its activation, so the
    // first key after the desktop hands over already lands in the edit, not
    // in whatever button took the last press.
    if (edit_)
        edit_->SetFocus(true);
    SetVisible(true, true);
}

void ChatLayer::Update(int)
{
    if (!edit_)
        return;
    // Select-all is armed whenever the edit lacks focus and runs once, on the first update that
    // finds it focused, so each return to the edit selects its old text.
    if (edit_->HasFocus()) {
        if (selectAllPending_) {
            edit_->SelectAll();
            selectAllPending_ = false;
        }
    } else {
        selectAllPending_ = true;
    }
}
