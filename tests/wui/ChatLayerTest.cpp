// The table chat window: built from its resource folder, sending lines and
// emoticons through the lobby session, hiding instead of closing.
#include <functional>
#include <glib.h>

#include "WuiTestSupport.h"
#include "base/AppSettings.h"
#include "base/StringHelper.h"
#include "net/GameIpcSession.h"
#include "support/TempDir.h"
#include "wui/ChatLayer.h"
#include "wui/PushButton.h"
#include "wui/RichEdit.h"
#include "wui/TextServices.h"

using namespace wui;

namespace {

struct ChatRecord {
    uint32_t colour = 0;
    uint32_t receiver = 0;
    std::string text;  // UTF-8
};

// A lobby session that keeps what it would send.
class RecordingSession : public GameIpcSession {
public:
    std::vector<ChatRecord> chats;

protected:
    void SendToLobby(ClientPacket& p) override
    {
        const std::string& b = p.GetPayload();
        auto u16 = [&b](size_t at) { return static_cast<uint32_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
        auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
        ASSERT_EQ(b.size(), 4 + kChatRecordSize);
        ASSERT_EQ(u16(4), b.find('\0', 24) - 24);  // the length is the text's
        ASSERT_EQ(u16(0), static_cast<uint32_t>(kServerRoom));
        ASSERT_EQ(u16(2), static_cast<uint32_t>(kReqChat));
        ChatRecord r;
        r.colour = u32(8);
        r.receiver = u32(16);
        r.text = GbkToUtf8(b.substr(24, u16(4)));
        chats.push_back(r);
    }
};

// A program folder with the chat window's files; an emoticon button may be
// left out, and the background too.
struct ChatFiles {
    TempDir dir;
    explicit ChatFiles(std::vector<int> emoticons = {0, 1, 2, 3, 4, 5, 6, 7}, bool background = true)
    {
        std::string images = dir.path() + "/bin/Resources/Images/chatlayer/";
        dir.Write("bin/Resources/Images/chatlayer/.keep", "");
        // Opaque inside, transparent in the top-left 10 x 10 corner.
        if (background)
            wuitest::WritePng(images + "chatlayer_back.png", 360, 150,
                              [](int x, int y) { return x < 10 && y < 10 ? 0u : 0xFF203040u; });
        wuitest::WritePng(images + "chatlayer_btn_close.png", 80, 20, [](int, int) { return 0xFFC03020u; });
        wuitest::WritePng(images + "chatlayer_btn_send.png", 240, 30, [](int, int) { return 0xFFE0B020u; });
        std::string xml = "<WUI><RichEdit name=\"myEdit\" geometry=\"20,80,200,30\"/>";
        for (int i : emoticons)
            xml += "<Button name=\"btn_emoticon_" + std::to_string(i) + "\" geometry=\"" + std::to_string(20 + 34 * i) +
                   ",20,30,30\"/>";
        xml += "</WUI>";
        dir.Write("bin/Resources/chaylayer.xml", xml);
        GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
    }
};

WindowDescription ChatDescription()
{
    WindowDescription d;
    d.SetTitle("");
    d.SetVisible(true);
    d.ShowCaption(false);
    d.SetDecorations(true);
    d.SetPosition(Rect(0, 0, 300, 100), true);
    return d;
}

struct Chat {
    ChatFiles files;
    RecordingSession session;
    ChatLayer window{ChatDescription()};

    explicit Chat(std::vector<int> emoticons = {0, 1, 2, 3, 4, 5, 6, 7}, bool background = true)
        : files(std::move(emoticons), background)
    {
        window.SetAnchor(640, 367);
        window.Init();
        window.SetGameClient(&session);
        wuitest::NativeOf(&window)->SetFocused(true);
    }
    void Type(const std::u32string& text)
    {
        for (char32_t c : text) {
            char buf[8];
            std::string utf8(buf, static_cast<size_t>(g_unichar_to_utf8(c, buf)));
            window.GetHostWindow()->NativeChar(static_cast<int>(c), utf8, c > 0x7F, KeyModifiers());
        }
        KeepAlive::Process();
    }
    void Key(int vk, bool alt = false)
    {
        KeyModifiers m;
        m.alt = alt;
        window.GetHostWindow()->NativeKey(true, vk, std::string(), m, 0);
        window.GetHostWindow()->NativeKey(false, vk, std::string(), m, 0);
        KeepAlive::Process();
    }
    void ClickAt(const Point& p)
    {
        wuitest::Move(&window, p.x, p.y);
        wuitest::Click(&window, p.x, p.y, true, 0, ++clickTime * 1000);
        wuitest::Click(&window, p.x, p.y, false, 0, clickTime * 1000 + 10);
    }
    Point Centre(Widget* w) const
    {
        Rect g = w->GetGeometry();
        return Point(g.x + g.width / 2, g.y + g.height / 2);
    }
    uint32_t clickTime = 0;
};

} // namespace

TEST(ChatLayer, BuildsItselfFromTheResourceFolder)
{
    Chat c;
    // Placed around the anchor, sized and shaped by the background.
    EXPECT_EQ(c.window.GetWindowGeometry(), Rect(640 - 150 + 100, 367 - 50 + 50, 360, 150));
    EXPECT_TRUE(wuitest::NativeOf(&c.window)->hasShape);
    EXPECT_FALSE(wuitest::NativeOf(&c.window)->shape.Contains(Point(2, 2)));
    EXPECT_TRUE(wuitest::NativeOf(&c.window)->shape.Contains(Point(20, 20)));
    ASSERT_NE(c.window.GetCloseButton(), nullptr);
    EXPECT_EQ(c.window.GetCloseButton()->GetGeometry(), Rect(360 - 20 - 10, 10, 20, 20));
    EXPECT_EQ(c.window.GetSendButton()->GetGeometry(), Rect(360 - 130, 150 - 80, 60, 30));
    ASSERT_NE(c.window.GetEdit(), nullptr);
    EXPECT_EQ(c.window.GetEdit()->GetLimitText(), ChatLayer::EditLimit);
    EXPECT_EQ(c.window.GetEmoticonCount(), 8);

    // Only the emoticons up to the first gap are used.
    Chat gap({0, 1, 3});
    EXPECT_EQ(gap.window.GetEmoticonCount(), 2);
    gap.ClickAt(gap.Centre(gap.window.FindChild("btn_emoticon_3")));
    EXPECT_TRUE(gap.session.chats.empty());

    // Without a background the window keeps its description's geometry.
    Chat bare({}, false);
    EXPECT_EQ(bare.window.GetWindowGeometry().width, 300);
    EXPECT_FALSE(wuitest::NativeOf(&bare.window)->hasShape);
}

TEST(ChatLayer, ALineGoesToTheTableInWhiteAndTheWindowHides)
{
    Chat c;
    c.ClickAt(c.Centre(c.window.GetEdit()));
    EXPECT_TRUE(c.window.GetEdit()->HasFocus());
    c.Type(U"你好 table");
    c.Key(KeyReturn);
    ASSERT_EQ(c.session.chats.size(), 1u);
    EXPECT_EQ(c.session.chats[0].text, "你好 table");
    EXPECT_EQ(c.session.chats[0].colour, ChatLayer::ChatColour);
    EXPECT_EQ(c.session.chats[0].receiver, ChatLayer::ChatReceiver);
    EXPECT_FALSE(c.window.IsVisible());
    EXPECT_EQ(c.window.GetEdit()->GetText(), "");

    // Blanks only: cleared, not sent; the send button does the same as Enter.
    c.window.SetVisible(true);
    c.ClickAt(c.Centre(c.window.GetEdit()));
    c.Type(U"   ");
    c.ClickAt(c.Centre(c.window.GetSendButton()));
    EXPECT_EQ(c.session.chats.size(), 1u);
    EXPECT_EQ(c.window.GetEdit()->GetText(), "");
    EXPECT_TRUE(c.window.IsVisible());

    // A character the lobby's code page lacks goes as "?", not as an empty line.
    c.window.SetVisible(true);
    c.ClickAt(c.Centre(c.window.GetEdit()));
    c.Type(U"好\U0001F600!");
    c.Key(KeyReturn);
    ASSERT_EQ(c.session.chats.size(), 2u);
    EXPECT_EQ(c.session.chats[1].text, "好?!");

    // The edit takes at most twenty characters.
    c.window.SetVisible(true);
    c.ClickAt(c.Centre(c.window.GetEdit()));
    c.Type(U"一二三四五六七八九十一二三四五六七八九十多余");
    EXPECT_EQ(c.window.GetEdit()->GetTextLength(), 20);

    // No sender: nothing goes out, and the line is gone all the same.
    c.window.SetGameClient(nullptr);
    EXPECT_FALSE(c.window.OnSend());
    EXPECT_EQ(c.window.GetEdit()->GetText(), "");
    EXPECT_EQ(c.session.chats.size(), 2u);
}

TEST(ChatLayer, Emoticons)
{
    Chat c;
    c.ClickAt(c.Centre(c.window.GetEdit()));
    c.Key('3', true);  // Alt+3
    ASSERT_EQ(c.session.chats.size(), 1u);
    EXPECT_EQ(c.session.chats[0].text, "emoticon_2");
    EXPECT_TRUE(c.window.IsVisible());  // the keys keep the window open
    EXPECT_EQ(c.window.GetEdit()->GetText(), "");
    c.Key('9', true);  // not an emoticon key
    EXPECT_EQ(c.session.chats.size(), 1u);

    c.ClickAt(c.Centre(c.window.FindChild("btn_emoticon_2")));
    ASSERT_EQ(c.session.chats.size(), 2u);
    EXPECT_EQ(c.session.chats[1].text, "emoticon_2");
    EXPECT_FALSE(c.window.IsVisible());  // a button hides it
    c.window.SendEmoticon(7);
    EXPECT_EQ(c.session.chats.back().text, "emoticon_7");
}

// Control characters never reach the table, typed or pasted: an escape
// sequence or a bell would act on other players' terminals and logs.
TEST(ChatLayer, ControlCharactersAreDroppedFromTheLine)
{
    struct Case {
        std::u32string typed;
        std::string pasted;
        std::string sent;
    } cases[] = {
        {U"a\x1b[2Jb\x07" U"c", "", "a[2Jbc"},
        {U"", "x\x1b]0;title\x07y", "x]0;titley"},
        {U"\u4f60", "\t\x01\x7f\xe5\xa5\xbd!\r\n", "\xe4\xbd\xa0\xe5\xa5\xbd!"},
    };
    for (const Case& c : cases) {
        Chat chat;
        chat.ClickAt(chat.Centre(chat.window.GetEdit()));
        chat.Type(c.typed);
        if (!c.pasted.empty()) {
            NativeBackend::Get().SetClipboardText(c.pasted);
            KeyModifiers ctrl;
            ctrl.ctrl = true;
            chat.window.GetHostWindow()->NativeKey(true, 'V', std::string(), ctrl, 0);
            chat.window.GetHostWindow()->NativeKey(false, 'V', std::string(), ctrl, 0);
            KeepAlive::Process();
        }
        chat.Key(KeyReturn);
        ASSERT_EQ(chat.session.chats.size(), 1u) << c.sent;
        EXPECT_EQ(chat.session.chats[0].text, c.sent);
    }
}

TEST(ChatLayer, ClosingHidesAndTheLineSurvives)
{
    Chat c;
    c.ClickAt(c.Centre(c.window.GetEdit()));
    c.Type(U"draft");
    c.ClickAt(c.Centre(c.window.GetCloseButton()));
    EXPECT_FALSE(c.window.IsVisible());
    c.window.SetVisible(true);
    c.window.GetHostWindow()->SendClose();  // the desktop's close
    EXPECT_FALSE(c.window.IsVisible());
    EXPECT_FALSE(wuitest::NativeOf(&c.window)->shown);
    c.window.SetVisible(true);
    EXPECT_EQ(c.window.GetEdit()->GetText(), "draft");
    EXPECT_TRUE(c.session.chats.empty());
}

TEST(ChatLayer, UpdateSelectsTheLineEachTimeTheEditRegainsTheFocus)
{
    Chat c;
    c.ClickAt(c.Centre(c.window.GetEdit()));
    c.Type(U"abc");
    c.window.Update(16);
    int a = 0, b = 0;
    c.window.GetEdit()->GetTextServices()->GetSel(a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(3, 3));  // focused since before: nothing selected
    c.window.SetFocus(true);
    c.window.Update(16);
    c.window.GetEdit()->SetFocus(true);
    c.window.Update(16);
    c.window.GetEdit()->GetTextServices()->GetSel(a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 3));
}

// The chat button presents the window: shown, activated, and once the desktop
// hands it the keyboard, what the player types goes into the edit and Enter
// sends it, whatever took the last press in the window before.
TEST(ChatLayer, PresentingGivesTheEditTheKeyboard)
{
    struct Case {
        const char* name;
        std::function<void(Chat&)> before;
    };
    const Case cases[] = {
        {"first showing, nothing pressed yet", [](Chat&) {}},
        {"after the close button", [](Chat& c) { c.ClickAt(c.Centre(c.window.GetCloseButton())); }},
        {"after an emoticon button", [](Chat& c) { c.ClickAt(c.Centre(c.window.FindChild("btn_emoticon_1"))); }},
        {"after the send button with no line, still open",
         [](Chat& c) { c.ClickAt(c.Centre(c.window.GetSendButton())); }},
        {"after a line went out",
         [](Chat& c) {
             c.ClickAt(c.Centre(c.window.GetEdit()));
             c.Type(U"one");
             c.Key(KeyReturn);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chat c;
        k.before(c);
        // The table takes the keyboard back before the chat button is pressed.
        FakeNativeWindow* native = wuitest::NativeOf(&c.window);
        native->SetFocused(false);
        native->activated = false;
        KeepAlive::Process();
        const size_t sent = c.session.chats.size();

        c.window.Present();
        EXPECT_TRUE(c.window.IsVisible());
        EXPECT_TRUE(native->shown);
        EXPECT_TRUE(native->activated);
        native->SetFocused(true);
        KeepAlive::Process();
        EXPECT_TRUE(c.window.GetEdit()->HasFocus());
        c.Type(U"hi 你");
        c.Key(KeyReturn);
        EXPECT_EQ(c.session.chats.size(), sent + 1);
        EXPECT_EQ(c.session.chats.empty() ? "" : c.session.chats.back().text, "hi 你");
        EXPECT_FALSE(c.window.IsVisible());
    }
}
