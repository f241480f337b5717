#pragma once
// The table screen on a recording canvas, built from the real layouts of the
// built program folder, attached to a real lobby session (its requests kept)
// and a real fish-game client fed by the lobby stand-in's game server. The
// frame's dialog layers are the logging stand-ins of the frame view's tests;
// pictures are blank ones of a size per name.
#include "ViewFixture.h"

#include "app/FrameApp.h"
#include "base/AppSettings.h"
#include "net/GameClient.h"
#include "script/ScriptHost.h"
#include "scene/CannonLayer.h"
#include "scene/FishLayer.h"
#include "tools/lobby/GameServer.h"
#include "ui/NumberComponent.h"
#include "view/GameView.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tinyxml2.h>
#include <luabind/object.hpp>
#include <functional>

namespace viewtest {

// Where the test runs the program from: the build's program folder.
inline std::string BuiltProgram()
{
    const char* build = std::getenv("TC_BINARY_DIR");
    return std::string(build ? build : ".") + "/game/bin/";
}

// The application as the view reaches it: message boxes are counted, not shown.
class CountingApp : public FrameApp {
public:
    int GetGameKindId() const override { return 408; }
    std::string GetGameKey() const override { return "tarq4"; }
    std::string GetGameTitle() const override { return "table"; }
    void LoadOptions() override {}
    luabind::object CallScriptFunction(const std::string& group, const std::string& name) override
    {
        fetched.push_back(group + "/" + name);
        // As the program does: the script host's packages answer.
        return ScriptHost::Instance().FindFunction(group, name);
    }
    uint32_t GetMainWindowHandle() const override { return kMainWindow; }
    static constexpr uint32_t kMainWindow = 0x4242;
    // The X11 window under the main window: what owned toolkit windows name.
    uint64_t GetMainNativeWindow() const override { return kMainNativeWindow; }
    static constexpr uint64_t kMainNativeWindow = 0x2a00007;
    int boxes = 0;
    // The script functions the view fetched through the application.
    std::vector<std::string> fetched;

protected:
    int MessageBox(const std::string&, const std::string&, int) override
    {
        ++boxes;
        return 0;
    }
};

// The view on the fixture's input clock, which moves with the frames as the
// program's clock moves between them.
class ClockedGameView : public GameView {
public:
    ClockedGameView(clan::GUIManager* manager, const clan::Rect& rect, uint32_t& clock)
        : GameView(manager, rect), clock_(clock)
    {
    }
    void Update(int ms) override
    {
        if (advanceClock)
            clock_ += uint32_t(ms);
        GameView::Update(ms);
    }
    // Off: the test moves the clock itself, as the main loop's time passes
    // between the updates.
    bool advanceClock = true;

private:
    uint32_t& clock_;
};

// One request the client sent: its id and payload.
struct Request {
    uint16_t id;
    std::string body;
};

struct GameViewFixture : ::testing::Test {
    static constexpr uint32_t kSelf = 1001;

    clan::RecordingCanvas canvas{clan::Size(1280, 734)};
    clan::GUIManager manager{canvas};
    RecordingSession session;
    std::unique_ptr<GameClient> client;
    // The input clock, in ms: events without a time of their own happen now.
    uint32_t clock = 100000;
    GameView* view = nullptr;
    WindowStandIn window;
    CallLog layers;
    CountingApp app;
    GameServerOptions options;
    std::unique_ptr<GameServer> server;
    std::vector<int> cursors;
    // Pictures by name; any other name is a 40 x 40 blank.
    std::map<std::string, clan::Size> sizes;

    GameViewFixture()
    {
        SceneResources r;
        r.image = [this](const std::string& name) {
            auto it = sizes.find(name);
            const clan::Size s = it == sizes.end() ? clan::Size(40, 40) : it->second;
            return clan::Image(clan::Texture2D(clan::PixelBuffer(s.width, s.height), name));
        };
        r.sprite = [this](const std::string& name) {
            auto it = sizes.find(name);
            const clan::Size s = it == sizes.end() ? clan::Size(40, 40) : it->second;
            const int frames = name == "spr_wait_for_player" ? 14 : 4;
            clan::Sprite sprite;
            sprite.add_gridclipped_frames(clan::Texture2D(clan::PixelBuffer(s.width * frames, s.height), name), 0, 0,
                                          s.width, s.height, frames, 1, 0, 0, 100);
            return sprite;
        };
        SetSceneResources(r);
        sizes["chatlayer_showtext_back_0"] = clan::Size(260, 114);
        sizes["chatlayer_showtext_back_1"] = clan::Size(260, 114);
        FrameLayerMakers& makers = GetFrameLayerMakers();
        makers.bank = [this](clan::GUIComponent* p) { return std::make_unique<BankStandIn>(p, layers); };
        makers.bankPassword = [this](clan::GUIComponent* p) { return std::make_unique<BankPswStandIn>(p, layers); };
        makers.matchInfo = [this](clan::GUIComponent* p) { return std::make_unique<MatchInfoStandIn>(p, layers); };
        makers.matchReward = [this](clan::GUIComponent* p) { return std::make_unique<MatchRewardStandIn>(p, layers); };
        makers.challenge = [this](clan::GUIComponent* p) { return std::make_unique<ChallengeStandIn>(p, layers); };
        makers.prompt = [this](clan::GUIComponent* p) { return std::make_unique<PromptStandIn>(p, layers); };
        clan::GUIXMLLoaderVersion_1_0::install();
        GetGlobalSettings().ParseCommandLine({BuiltProgram() + "tableclient"}, BuiltProgram() + "tableclient");
        view = new ClockedGameView(&manager, clan::Rect(0, 0, 1280, 734), clock);
        view->SetWindowLink(&window);
        GameViewServices services;
        services.setCursor = [this](int kind) { cursors.push_back(kind); };
        services.now = [this] { return clock; };
        view->SetServices(services);
    }
    ~GameViewFixture() override
    {
        view->Shutdown();
        delete view;
        client.reset();
        ActionManager::GetActionTable().clear();
        GetFrameLayerMakers() = FrameLayerMakers();
        SetSceneResources(SceneResources());
    }

    void Feed(uint16_t main, uint16_t sub, const std::string& body)
    {
        ClientPacket p = lobbywire::Packet(main, sub, body);
        session.HandlePacket(p);
    }
    void Feed(ClientPacket p) { session.HandlePacket(p); }
    void FeedUser(uint32_t id, const std::vector<std::pair<uint16_t, std::string>>& pairs)
    {
        Feed(3, 1, lobbywire::UserRecord(id, pairs));
    }
    // A user playing at a chair of table 0, with a score (key 14).
    void Seat(uint32_t id, int chair, const std::string& nick, int status = GameUser::kPlay)
    {
        FeedUser(id, {{4, nick}, {14, "5000"}, {104, "5000"}, {100, "0"}, {101, std::to_string(chair)},
                      {103, std::to_string(lobbywire::StatusCode(uint32_t(status)))}});
    }

    // The screen built, the room entered with the own user at `chair` and
    // another player at `other` (none: -1), the game client attached and the
    // table's scene in. `beforeAttach` runs just before the attachment.
    void Play(int chair = 0, int other = 1, uint16_t roomType = 1, const std::function<void()>& beforeAttach = {})
    {
        view->AttachSession(&session);
        lobbywire::RoomRecord r;
        r.selfId = kSelf;
        r.table = 0;
        r.roomId = 12;
        r.roomType = roomType;
        r.name = "room";
        Feed(2, 1, r.Body());
        // The own user's best multiple so far (extra game data slot 2) lets it bet up to the table's top.
        FeedUser(kSelf, {{4, "me"}, {14, "5000"}, {104, "5000"}, {128, "9999"}, {100, "0"},
                         {101, std::to_string(chair)}, {103, std::to_string(lobbywire::StatusCode(GameUser::kPlay))}});
        if (other >= 0)
            Seat(2002, other, "other");
        if (beforeAttach)
            beforeAttach();
        client = std::make_unique<GameClient>(session);
        view->AttachGameFrame(client.get());
        options.playerChair = uint16_t(chair);
        server = std::make_unique<GameServer>(options);
        Feed(server->SceneRecord());
        // The own cannon slides in from below the screen.
        for (int i = 0; i < 100 && !view->GetOwnCannon(); ++i)
            view->Update(20);
        layers.Take();
        session.sent.clear();
    }
    // A game-server message the stand-in would send.
    void Game(uint16_t id, const lobbywire::Bytes& body)
    {
        ClientPacket p;
        p.SetPayload(body.Str());
        Feed(GameServer::GameRelay(id, p));
    }

    // The game requests sent so far (id and payload after the relay header).
    std::vector<Request> Requests() const
    {
        std::vector<Request> out;
        for (const ClientPacket& p : session.sent) {
            const std::string& b = p.GetPayload();
            if (p.GetMainId() != GameIpcSession::kMainRelay || b.size() < 4 || uint8_t(b[0]) != 100)
                continue;
            out.push_back({uint16_t(uint8_t(b[2]) | uint8_t(b[3]) << 8), b.substr(4)});
        }
        return out;
    }
    std::vector<uint16_t> RequestIds() const
    {
        std::vector<uint16_t> ids;
        for (const Request& r : Requests())
            ids.push_back(r.id);
        return ids;
    }

    GameUser* Self() { return session.GetSelfUser(); }
    NumberComponent* Number(const std::string& id) { return NumberComponent::get_named_item(view, id); }
    void Click(const clan::Point& at, int id = clan::mouse_left)
    {
        clan::InputEvent e;
        e.device = clan::InputEvent::pointer;
        e.type = clan::InputEvent::pressed;
        e.id = id;
        e.mouse_pos = at;
        view->OnInputPressed(e);
        e.type = clan::InputEvent::released;
        view->OnInputReleased(e);
    }
    void Key(int id, clan::InputEvent::Type type = clan::InputEvent::released, bool alt = false)
    {
        clan::GUIMessage msg;
        msg.type = clan::GUIMessage::input;
        msg.target = view;
        msg.input_event.device = clan::InputEvent::keyboard;
        msg.input_event.type = type;
        msg.input_event.id = id;
        msg.input_event.alt = alt;
        view->OnKeyInput(msg);
    }
    // Runs frames until the own cannon may fire again.
    void CoolDown()
    {
        for (int i = 0; i < 50 && view->GetOwnCannon()->GetCoolDownRemaining() > 0; ++i)
            view->Update(20);
    }
};

// The sizes of the built art's pictures and sprite frames, by name, from every resource list.
inline std::map<std::string, clan::Size> BuiltArtSizes()
{
    std::map<std::string, clan::Size> out;
    std::filesystem::path at = std::filesystem::canonical("/proc/self/exe").parent_path();
    for (; at.has_relative_path() && !std::filesystem::is_directory(at / "game/bin/Resources"); at = at.parent_path()) {
    }
    std::error_code absent;
    for (const auto& entry : std::filesystem::directory_iterator(at / "game/bin/Resources", absent)) {
        tinyxml2::XMLDocument doc;
        if (entry.path().extension() != ".xml" || doc.LoadFile(entry.path().c_str()) != tinyxml2::XML_SUCCESS ||
            std::string(doc.RootElement()->Name()) != "resources")
            continue;
        for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const tinyxml2::XMLElement* image = e->FirstChildElement("image");
            const char* name = e->Attribute("name");
            if (!image || !name)
                continue;
            int w = 0, h = 0;
            if (const tinyxml2::XMLElement* grid = image->FirstChildElement("grid"))
                std::sscanf(grid->Attribute("size") ? grid->Attribute("size") : "", "%d,%d", &w, &h);
            else
                w = image->IntAttribute("width"), h = image->IntAttribute("height");
            if (w > 0 && h > 0)
                out[name] = clan::Size(w, h);
        }
    }
    return out;
}

inline uint32_t U32At(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
inline uint16_t U16At(const std::string& s, size_t at)
{
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

} // namespace viewtest
