#pragma once
// A frame view on a recording canvas, attached to a real lobby session whose
// requests are kept, and to a real table dispatcher. The frame's dialog
// layers are stand-ins that log the calls the view makes on them; the layout
// names every component the view looks for. Scripts run in the process's
// script host, from packages the test writes.
#include "base/DebugLog.h"
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/Image.h"
#include "clan/PixelBuffer.h"
#include "clan/RecordingCanvas.h"
#include "clan/StringFormat.h"
#include "clan/Texture2D.h"
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "base/ByteArchive.h"
#include "net/GameFrame.h"
#include "net/GameIpcSession.h"
#include "scene/SceneResources.h"
#include "script/ScriptHost.h"
#include "script/ScriptTestSupport.h"
#include "support/TempDir.h"
#include "tools/lobby/LobbyWire.h"
#include "ui/ActionManager.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"
#include "view/FrameLayers.h"
#include "view/FrameView.h"
#include "view/FrameWindowLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace viewtest {

using lobbywire::Bytes;
using Lines = std::vector<std::string>;

// Every call a stand-in layer receives, as "<layer id> <call>".
struct CallLog {
    // Entries are kept in arrival order until Take empties them, so each check sees only the calls
    // made since the previous Take.
    Lines lines;
    // The component id comes first, which keeps two layers of one face apart in the log, such as
    // promptlayer and matchpromptlayer.
    void Add(const clan::GUIComponent* c, const std::string& call) { lines.push_back(c->get_id() + " " + call); }
    Lines Take()
    {
        // Swapping with an empty vector hands back every entry and leaves the log empty in one
        // step.
        Lines out;
        out.swap(lines);
        return out;
    }
};

template <class Face>
class StandIn : public Face {
public:
    StandIn(clan::GUIComponent* parent, CallLog& log) : component_(new clan::GUIComponent(parent)), log_(log) {}
    clan::GUIComponent* GetComponent() const override { return component_; }
    void Init() override { Log("Init"); }

protected:
    // Formats with string_format's %1, %2, ... placeholders and records the text under this
    // layer's component id.
    template <class... Args>
    void Log(const char* format, Args... args)
    {
        log_.Add(component_, clan::string_format(format, args...));
    }

private:
    clan::GUIComponent* component_;
    CallLog& log_;
};

struct BankStandIn : StandIn<BankLayerFace> {
    using StandIn::StandIn;
    // Keeps the bound callback so a test can call it as the layer would when the user asks to
    // withdraw.
    std::function<void(int32_t)> withdraw;
    void SetWealth(int32_t bank, int32_t wealth) override { Log("SetWealth(%1,%2)", bank, wealth); }
    void BindWithdraw(std::function<void(int32_t)> f) override { withdraw = std::move(f); }
};

struct BankPswStandIn : StandIn<BankPswLayerFace> {
    using StandIn::StandIn;
    // Both bound callbacks are kept so a test can submit input or ask for a code as the layer
    // would.
    std::function<void(const std::string&, int32_t)> submit;
    std::function<void()> requestCode;
    void ClearInput() override { Log("ClearInput"); }
    void SetVerifyType(int32_t type) override { Log("SetVerifyType(%1)", type); }
    void BindSubmit(std::function<void(const std::string&, int32_t)> f) override { submit = std::move(f); }
    void BindRequestCode(std::function<void()> f) override { requestCode = std::move(f); }
};

struct MatchInfoStandIn : StandIn<MatchInfoLayerFace> {
    using StandIn::StandIn;
    // Starts at 0 and holds the last who passed to SetBestScore, so GetBestHolder returns what the
    // view last set.
    uint32_t holder = 0;
    void SetMatchName(const std::string& name) override { Log("SetMatchName(%1)", name); }
    // Only whether a match was given is logged, not its contents.
    void SetMatch(Match* match) override { Log("SetMatch(%1)", match ? "match" : "none"); }
    void SetMatchKind(int32_t kind) override { Log("SetMatchKind(%1)", kind); }
    // The flag is logged as 1 or 0, not as true or false.
    void SetChallengeMatch(bool flag) override { Log("SetChallengeMatch(%1)", flag ? 1 : 0); }
    void SetStageTitle(const std::string& text) override { Log("SetStageTitle(%1)", text); }
    void SetRemainSeconds(int64_t seconds) override { Log("SetRemainSeconds(%1)", seconds); }
    void SetRank(int32_t rank) override { Log("SetRank(%1)", rank); }
    void SetRankTotal(int32_t total) override { Log("SetRankTotal(%1)", total); }
    void SetBestScore(int32_t score, uint32_t who) override
    {
        holder = who;
        Log("SetBestScore(%1,%2)", score, who);
    }
    uint32_t GetBestHolder() const override { return holder; }
    void SetRoundScore(int index, int32_t score) override { Log("SetRoundScore(%1,%2)", index, score); }
};

struct MatchRewardStandIn : StandIn<MatchRewardLayerFace> {
    using StandIn::StandIn;
    void SetMatchName(const std::string& t) override { Log("SetMatchName(%1)", t); }
    void SetNickName(const std::string& t) override { Log("SetNickName(%1)", t); }
    void SetRewardText(const std::string& t) override { Log("SetRewardText(%1)", t); }
    void SetRank(int32_t rank) override { Log("SetRank(%1)", rank); }
    void SetScore(int32_t score) override { Log("SetScore(%1)", score); }
};

struct ChallengeStandIn : StandIn<ChallengeLayerFace> {
    using StandIn::StandIn;
    std::function<void()> rechallenge;
    std::function<void()> exitChallenge;
    void BindRechallenge(std::function<void()> f) override { rechallenge = std::move(f); }
    void BindExitChallenge(std::function<void()> f) override { exitChallenge = std::move(f); }
    void SetBestScore(int32_t v) override { Log("SetBestScore(%1)", v); }
    void SetScore(int32_t v) override { Log("SetScore(%1)", v); }
    void SetRankTotal(int32_t v) override { Log("SetRankTotal(%1)", v); }
    void SetRank(int32_t v) override { Log("SetRank(%1)", v); }
    void SetPassRank(int32_t v) override { Log("SetPassRank(%1)", v); }
    void SetFeeValue(int32_t v) override { Log("SetFeeValue(%1)", v); }
    void SetFeeType(int32_t v) override { Log("SetFeeType(%1)", v); }
    void SetFeeCount(int32_t v) override { Log("SetFeeCount(%1)", v); }
    void SetFeeItemName(const std::string& v) override { Log("SetFeeItemName(%1)", v); }
    void SetFeeItemHeld(uint16_t v) override { Log("SetFeeItemHeld(%1)", v); }
    void SetChallengeTimes(int32_t v) override { Log("SetChallengeTimes(%1)", v); }
    void SetFreeChallengeTimes(int32_t v) override { Log("SetFreeChallengeTimes(%1)", v); }
    void SetPayChallengeTimes(int32_t v) override { Log("SetPayChallengeTimes(%1)", v); }
    void SetUsedFreeTimes(int32_t v) override { Log("SetUsedFreeTimes(%1)", v); }
    void SetUsedPayTimes(int32_t v) override { Log("SetUsedPayTimes(%1)", v); }
    void Refresh() override { Log("Refresh"); }
    void SetLastBestScore(int32_t v) override { Log("SetLastBestScore(%1)", v); }
};

struct PromptStandIn : StandIn<PromptLayerFace> {
    using StandIn::StandIn;
    std::function<void()> close;
    void Show(const std::string& text, int32_t seconds) override { Log("Show(%1,%2)", text, seconds); }
    // Logs the font's typeface, height and weight from its description, which is enough to tell
    // which font the view chose.
    void SetFont(const clan::Font& font) override
    {
        Log("SetFont(%1,%2,%3)", font.get_description().typeface, font.get_description().height,
            font.get_description().weight);
    }
    void BindClose(std::function<void()> f) override { close = std::move(f); }
};

// The window the view fills, as the view sees it.
struct WindowStandIn : FrameWindowLink {
    Lines calls;
    clan::Point position{100, 50};
    clan::Point cursor{0, 0};
    void RequestClose() override { calls.push_back("close"); }
    void MinimizeWindow() override { calls.push_back("minimize"); }
    void MaximizeWindow() override { calls.push_back("maximize"); }
    void RestoreWindow() override { calls.push_back("restore"); }
    clan::Point GetWindowPosition() const override { return position; }
    void SetWindowPosition(const clan::Point& p) override { position = p; }
    clan::Point GetCursorScreenPosition() const override { return cursor; }
};

// The game view keeps the system messages the frame view drops; here they are recorded.
class TestView : public FrameView {
public:
    using FrameView::FrameView;
    Lines systemMessages;
    // The type is widened to int so it prints as a number, not as a character. The call then goes
    // on to the frame view, so its own handling still runs and its return value is passed back.
    int SystemMessage(uint8_t type, int32_t value, const std::string& text) override
    {
        systemMessages.push_back(clan::string_format("%1 %2 %3", int(type), value, text));
        return FrameView::SystemMessage(type, value, text);
    }
};

// The requests a session sends, kept instead.
class RecordingSession : public GameIpcSession {
public:
    std::vector<ClientPacket> sent;
    // "main/sub" of each request; room requests as "room/<sub>".
    Lines Requests() const
    {
        Lines out;
        for (const ClientPacket& p : sent) {
            // A relay payload holds the room sub id as a little-endian 16-bit value in bytes 2 and
            // 3; bytes 0x05, 0x01 give "room/261". Payloads shorter than 4 bytes fall back to
            // main/sub.
            if (p.GetMainId() == kMainRelay && p.GetPayload().size() >= 4) {
                const std::string& b = p.GetPayload();
                const unsigned sub = uint8_t(b[2]) | uint8_t(b[3]) << 8;
                out.push_back("room/" + std::to_string(sub));
            } else {
                out.push_back(std::to_string(p.GetMainId()) + "/" + std::to_string(p.GetSubId()));
            }
        }
        return out;
    }

protected:
    // Each packet is copied into sent and nothing leaves the process.
    void SendToLobby(ClientPacket& p) override { sent.push_back(p); }
};

// The frame's layout: the title bar's buttons and every layer.
inline const char* FrameLayout()
{
    return R"(<gui>
  <imagebutton id="btn_close" image_4s="btn_close" pos="0,0"/>
  <imagebutton id="btn_min" image_4s="btn_min" pos="0,0"/>
  <imagebutton id="btn_max" image_4s="btn_max" pos="0,0"/>
  <imagebutton id="btn_restore" image_4s="btn_restore" pos="0,0"/>
  <imagebutton id="btn_help" image_4s="btn_help" pos="0,0"/>
  <imagebutton id="btn_setup" image_4s="btn_setup" pos="0,0"/>
  <imagebutton id="btn_exit_match" image_4s="btn_exit_match" pos="0,0"/>
  <imagebutton id="btn_next_match" image_4s="btn_next_match" pos="0,0"/>
  <banklayer id="banklayer" geom="400,200,800,500"/>
  <bankpswlayer id="bankpswlayer" geom="400,200,800,500"/>
  <matchinfolayer id="matchinfolayer" geom="0,40,300,200"/>
  <matchrewardlayer id="matchrewardlayer" geom="400,200,800,500"/>
  <challengelayer id="challengelayer" geom="400,200,800,500"/>
  <promptlayer id="promptlayer" geom="500,300,700,400"/>
  <promptlayer id="matchpromptlayer" geom="500,300,700,400"/>
  <sysmsglayer id="sysmsglayer" geom="0,560,1280,660"/>
</gui>
)";
}

// Members are built in declaration order, so canvas exists before manager takes it. view is a raw
// pointer owned by the fixture and deleted in the destructor.
struct ViewFixture : ::testing::Test {
    // The own user's id, used as the room record's selfId and by EnterRoom's Seat.
    static constexpr uint32_t kSelf = 1001;
    static constexpr uint16_t kRoomId = 12;

    TempDir dir;
    // The canvas matches the 1280 x 734 rect the view is given.
    clan::RecordingCanvas canvas{clan::Size(1280, 734)};
    clan::GUIManager manager{canvas};
    RecordingSession session;
    std::unique_ptr<GameFrame> frame;
    TestView* view = nullptr;
    WindowStandIn window;
    CallLog layers;
    Lines scriptLog;
    // The value the script host's clock returns; the clock lambda reads it on each call, so a test
    // can move time by assigning it.
    int64_t now = Local(2015, 3, 10, 10, 15, 30);
    // Pictures handed out by name (size w x h); others are empty.
    std::map<std::string, clan::Size> images;

    ViewFixture()
    {
        SceneResources r;
        // Lookups go through this map at call time, so pictures a test adds after construction are
        // still found.
        r.image = [this](const std::string& name) {
            auto it = images.find(name);
            // Names that are not registered give an empty image.
            if (it == images.end())
                return clan::Image();
            // A blank pixel buffer of the registered size, wrapped in a texture that carries the
            // name.
            return clan::Image(clan::Texture2D(clan::PixelBuffer(it->second.width, it->second.height), name));
        };
        SetSceneResources(r);
        for (const char* b : {"btn_close", "btn_min", "btn_max", "btn_restore", "btn_help", "btn_setup",
                              "btn_exit_match", "btn_next_match"})
            images[b] = clan::Size(4 * 20, 18);
        FrameLayerMakers& makers = GetFrameLayerMakers();
        makers.bank = [this](clan::GUIComponent* p) { return std::make_unique<BankStandIn>(p, layers); };
        makers.bankPassword = [this](clan::GUIComponent* p) { return std::make_unique<BankPswStandIn>(p, layers); };
        makers.matchInfo = [this](clan::GUIComponent* p) { return std::make_unique<MatchInfoStandIn>(p, layers); };
        makers.matchReward = [this](clan::GUIComponent* p) { return std::make_unique<MatchRewardStandIn>(p, layers); };
        makers.challenge = [this](clan::GUIComponent* p) { return std::make_unique<ChallengeStandIn>(p, layers); };
        makers.prompt = [this](clan::GUIComponent* p) { return std::make_unique<PromptStandIn>(p, layers); };
        clan::GUIXMLLoaderVersion_1_0::install();

        // The host is a process-wide singleton: its logger, clock and root are redirected here and
        // reset in the destructor.
        ScriptHost& host = ScriptHost::Instance();
        host.SetLogger([this](const std::string& line) { scriptLog.push_back(line); });
        host.SetClock([this] { return now; });
        // WriteScript puts packages under this folder.
        host.SetRootPath(dir / "Scripts");
        BindTestGlobals(host);

        // The view is created last, after the resource, layer and script hooks above are in place.
        view = new TestView(&manager, clan::Rect(0, 0, 1280, 734));
        view->SetWindowLink(&window);
    }
    // The view is deleted before the frame is reset. Every hook set in the constructor is then
    // undone: actions are cleared, the script host is closed, its logger and clock go back to the
    // debug log and wall time, and the layer makers and scene resources go back to their defaults.
    ~ViewFixture() override
    {
        delete view;
        frame.reset();
        ActionManager::GetActionTable().clear();
        ScriptHost::Instance().Close();
        ScriptHost::Instance().SetLogger(&DebugLog);
        ScriptHost::Instance().SetClock([] { return int64_t(time(nullptr)); });
        GetFrameLayerMakers() = DialogLayerMakers();
        SetSceneResources(SceneResources());
    }

    // Writes a file under the test's folder (without a shell: forking a
    // sanitized test process is slow).
    std::string WriteFile(const std::string& rel, const std::string& content)
    {
        // Parent folders are created first, so a path such as "Scripts/pkg/main.lua" can be
        // written into an empty temp folder.
        const std::filesystem::path path = dir / rel;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    const std::string& LayoutPath()
    {
        // The layout is written on first use only; later calls reuse the cached path.
        if (layoutPath_.empty())
            layoutPath_ = WriteFile("frame_layout.xml", FrameLayout());
        return layoutPath_;
    }

    // What the game view does when the session is attached: its layout in, then the wiring.
    void BuildScreen()
    {
        // The session is attached before the layout is built and wired. The Take at the end throws
        // away the layers' Init and setup calls, so a test's log starts empty.
        view->AttachSession(&session);
        view->create_components(LayoutPath());
        view->CreateLayout();
        layers.Take();
    }

    void Feed(uint16_t main, uint16_t sub, const std::string& body)
    {
        // The packet goes through the session's handler as if the lobby had sent it.
        ClientPacket p = lobbywire::Packet(main, sub, body);
        session.HandlePacket(p);
    }
    // Wraps a room message in a relay packet with main 1 and sub 2.
    void FeedRoom(uint16_t sub, const std::string& body) { Feed(1, 2, lobbywire::Relay(101, sub, body)); }
    void FeedUser(uint32_t id, const std::vector<std::pair<uint16_t, std::string>>& pairs)
    {
        // A user record (main 3, sub 1) built from field-number and text pairs.
        Feed(3, 1, lobbywire::UserRecord(id, pairs));
    }
    // A user playing (status 4) or watching (status 3) at a chair of table 0.
    void Seat(uint32_t id, int chair, const std::string& nick, int status = GameUser::kPlay)
    {
        // Field 100 is the table (always 0 here), field 101 is the chair, and field 103 is written
        // as status + 1.
        FeedUser(id, {{4, nick}, {100, "0"}, {101, std::to_string(chair)}, {103, std::to_string(status + 1)}});
    }
    // Main 3, sub 2, with the user id followed by zero fields.
    void Leave(uint32_t id) { Feed(3, 2, Bytes().U32(id).U16(0).U8(0).U8(0).Str()); }

    // The room record, the own user at a chair (none: -1) and the lobby's "init finished",
    // then the table dispatcher attached as the main window attaches it.
    void EnterRoom(uint16_t type = 1, int chair = 0, uint32_t rule = 0, bool newLobby = false)
    {
        // The room record carries kSelf as the own id. newLobby sets its versions flag, next to
        // fixed version numbers.
        lobbywire::RoomRecord r;
        r.selfId = kSelf;
        r.table = 0;
        r.roomId = kRoomId;
        r.roomType = type;
        r.name = "room";
        r.rule = rule;
        r.versions = newLobby;
        r.version1 = 258;
        r.version2 = 257;
        Feed(2, 1, r.Body());
        // A chair of -1 skips seating, so the own user is not given a chair record.
        if (chair >= 0)
            Seat(kSelf, chair, "me");
    }
    void AttachFrame()
    {
        // The frame is built on the same session and owned by the fixture; the view only gets a
        // pointer to it.
        frame = std::make_unique<GameFrame>(session);
        view->AttachGameFrame(frame.get());
    }
    void WriteScript(const std::string& package, const std::string& code)
    {
        // Each package gets a config whose time range spans any clock value a test is likely to
        // set, and which names main.lua as its script.
        WriteFile("Scripts/" + package + "/Config.xml",
                  "<?xml version=\"1.0\"?>\n<Config><TimeRange start=\"2000-01-01 00:00:00\" end=\"2999-12-31 "
                  "23:59:59\"/><Script file=\"main.lua\"/></Config>\n");
        WriteFile("Scripts/" + package + "/main.lua", code);
    }
    std::string Lua(const char* name) { return GlobalString(ScriptHost::Instance(), name); }

    GameUser* Self() { return session.GetSelfUser(); }
    // Gives nullptr before any room record has arrived.
    GameUser* User(uint32_t id) { return session.GetRoom() ? session.GetRoom()->FindUser(id) : nullptr; }
    template <class StandInType>
    StandInType* Layer(const char* id)
    {
        return static_cast<StandInType*>(view->FindLayer<FrameLayer>(view->get_named_item(id)));
    }
    // The id must exist in the layout, because get_named_item's result is dereferenced unchecked.
    bool Visible(const char* id) { return view->get_named_item(id)->is_visible(); }

private:
    // Empty until LayoutPath first writes the layout.
    std::string layoutPath_;
};

// Room message bodies.
inline std::string MatchDefinition(uint32_t id, uint32_t type, uint32_t instances, uint16_t stages,
                                   const std::string& gbkName = "cup")
{
    // The id comes first, then the name padded to 64 bytes and the type as a 16-bit value; the
    // instance count and the 16-bit stage count come later, and every other field is zero.
    Bytes b;
    b.U32(id).Fixed(gbkName, 64).U16(type).U16(0).U32(0).U16(0).U16(0).U32(0).U8(0).Fixed("", 3);
    b.U32(0).U32(0).U32(instances).U32(0).U32(0).U32(0).U32(0).U32(0);
    b.U8(0).U16(stages);
    return b.Str();
}

// An instance record; the six words go to the matching stage's record when stageIndex names one.
inline std::string InstanceRecord(uint16_t index, uint32_t status, uint8_t stageIndex, int64_t begin, int64_t end,
                                  uint32_t stageKind = 0)
{
    Bytes b;
    // The end time is written before the begin time, and both are 64-bit. The stage kind sits
    // right after status, and the stage index is the last byte before the 3-byte pad.
    b.U16(index).U16(0).U32(status).U32(stageKind).U32(0).U64(uint64_t(end)).U32(0).U32(0).U32(0);
    b.U64(uint64_t(begin)).U32(0).U32(0).U8(stageIndex).Fixed("", 3);
    return b.Str();
}

// A score record with the fields given (field number -> value; 4 and 5 are 16-bit).
inline Bytes ScoreRecord(uint32_t userId, const std::map<uint32_t, int32_t>& fields)
{
    // One bit per field number; fields {1, 4} give mask 2 + 16 = 18.
    uint32_t mask = 0;
    for (const auto& f : fields)
        mask |= 1u << f.first;
    Bytes b;
    // The user id, then a 16-bit 1, then the mask.
    b.U32(userId).U16(1).U32(mask);
    // std::map walks the fields in ascending number, the same order as the mask's bits. Each value
    // is preceded by its width: 2 bytes for fields 4 and 5, 4 bytes for the rest.
    for (const auto& f : fields) {
        if (f.first == 4 || f.first == 5)
            b.U16(2).U16(uint32_t(f.second));
        else
            b.U16(4).U32(uint32_t(f.second));
    }
    return b;
}

} // namespace viewtest
