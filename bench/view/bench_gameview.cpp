// One frame of the table screen with a crowded table: 300 fish, 120 bullets
// and every HUD widget live (seats, gold piles, tips, chat bubbles, skill
// items, treasure box, side panels, the boss banner, automatic fire). Timed:
// the view's update (which updates the sea) plus building the frame on the
// Recording canvas; and the whole frame drawn through the SDL back end
// against the sea alone drawn the same way in the same run. The HUD's
// pictures are the program's own, from the build's Resources folder, loaded
// as the program loads them.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramServices.h"
#include "app/ResManager2.h"
#include "program/GameApp.h"
#include "base/AppSettings.h"
#include "bench/support/BenchTable.h"
#include "clan/DisplayWindow.h"
#include "clan/GUIManager.h"
#include "clan/PixelBuffer.h"
#include "clan/RecordingCanvas.h"
#include "clan/SDLCanvas.h"
#include "clan/SetupDisplay.h"
#include "clan/Texture2D.h"
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "model/UserChatMsg.h"
#include "net/GameClient.h"
#include "net/GameIpcSession.h"
#include "scene/FishData.h"
#include "scene/FishLayer.h"
#include "scene/SceneResources.h"
#include "tools/lobby/GameServer.h"
#include "tools/lobby/LobbyWire.h"
#include "ui/ActionManager.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"
#include "view/GameView.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1280, kHeight = 734;
constexpr int kFish = 300, kBullets = 120, kPaths = 20;
constexpr int kFrameMs = 16;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The sea's own pictures (fish and backdrop) are light stand-ins, one
// texture each, so that the sea's draw stays the cheap baseline it was and
// the ratio shows what the screen's HUD adds; everything else is the program's.
bool IsSeaPicture(const std::string& name)
{
    return name.rfind("fish_normal_", 0) == 0 || name.rfind("fish_shade_", 0) == 0 || name.rfind("sceneback", 0) == 0;
}

clan::Texture2D Blank(const std::string& name, int w, int h)
{
    clan::PixelBuffer pixels(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.set_pixel(x, y, clan::Color(60 + (x * 3) % 190, 120, 200, 220));
    return clan::Texture2D(pixels, name);
}

clan::Size SeaSize(const std::string& name)
{
    if (name.rfind("sceneback", 0) == 0) return {1320, 764};
    const int len = 48 + std::atoi(name.c_str() + name.find_last_of('_') + 1) * 3;
    return {len, len / 2};
}

clan::Image ImageByName(const std::string& name)
{
    if (!IsSeaPicture(name)) return ResManager2::Instance()->GetImage(name, true);
    static std::map<std::string, clan::Image> images;
    auto it = images.find(name);
    if (it != images.end()) return it->second;
    const clan::Size s = SeaSize(name);
    return images[name] = clan::Image(Blank(name, s.width, s.height));
}

clan::Sprite SpriteByName(const std::string& name)
{
    if (!IsSeaPicture(name)) return ResManager2::Instance()->GetSprite(name);
    static std::map<std::string, clan::Texture2D> strips;
    const clan::Size s = SeaSize(name);
    const int frames = 4;
    auto it = strips.find(name);
    if (it == strips.end()) it = strips.emplace(name, Blank(name, s.width * frames, s.height)).first;
    clan::Sprite sprite;
    sprite.add_gridclipped_frames(it->second, 0, 0, s.width, s.height, frames, 1, 0, 0, 100);
    sprite.set_alignment(clan::origin_center);
    return sprite;
}

void MakePaths()
{
    GetFishData().BuildKinds();
    // A row of waves every 22 pixels down from 100, 20 pixels a second.
    benchtable::LoadWavyPaths({kPaths, -200, 60, 100, 22, 30, 150.0, [](int) { return 20; }}, kWidth, kHeight);
}

// A session whose requests go nowhere.
class QuietSession : public GameIpcSession {
protected:
    void SendToLobby(ClientPacket&) override {}
};

void Feed(GameIpcSession& s, uint16_t main, uint16_t sub, const std::string& body)
{
    ClientPacket p = lobbywire::Packet(main, sub, body);
    s.HandlePacket(p);
}

void Crowd(GameView& view)
{
    benchtable::TopUpCrowd(*view.GetFishLayer(), kFish, kPaths, kBullets, [](int) { return false; });
}

// Everything on the HUD that moves, kept going.
void Liven(GameView& view, GameIpcSession& session, int round)
{
    // About one catch per seat every second, as a busy table has.
    if (round % 6 != 0)
        return;
    for (uint16_t seat = 0; seat < 4; ++seat) {
        view.OnCatchFish(seat, 0, {}, 300 + round, 3);
        view.OnCoinsArrived(seat, 100, 0, seat == 0);
        UserChatMsg line;
        line.sender = session.GetRoom()->FindUser(2000 + seat);
        line.text = round % 2 ? "一条大鱼来了快打快打" : "emoticon_1";
        view.OnChatMessage(&line);
    }
    if (round % 12 == 0) view.OnFishTideWarning();
}

} // namespace

int main()
{
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The build's program folder holds the layouts.
    const std::string exe = [] {
        char buf[4096];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        return n > 0 ? std::string(buf, size_t(n)) : std::string();
    }();
    const std::string build = exe.substr(0, exe.rfind("/benches/"));
    GetGlobalSettings().ParseCommandLine({build + "/game/bin/tableclient"}, build + "/game/bin/tableclient");
    clan::GUIXMLLoaderVersion_1_0::install();
    clan::RecordingCanvas recording(clan::Size(kWidth, kHeight));
    // The program's resources; textures reach the GPU on their first SDL draw.
    InstallProgramServices();
    SceneResources program = GetSceneResources();
    program.image = ImageByName;
    program.sprite = SpriteByName;
    SetSceneResources(program);
    ResManager2* resources = ResManager2::Instance();
    resources->Load(GetGlobalSettings().GetResourcesXmlPath());
    resources->SetCanvas(&recording);
    for (const std::string& list : GameApp::ArtLists())
        resources->AddResourceFile(GetGlobalSettings().GetResourcesDir() + list);
    MakePaths();

    clan::GUIManager manager(recording);
    auto* view = new GameView(&manager, clan::Rect(0, 0, kWidth, kHeight));
    // The frames' own clock: automatic fire shoots at its pace however fast
    // the bench runs them.
    uint32_t frameClock = 0;
    GameViewServices services;
    services.now = [&frameClock] { return frameClock; };
    view->SetServices(services);
    auto update = [&] {
        frameClock += kFrameMs;
        view->Update(kFrameMs);
    };
    QuietSession session;
    view->AttachSession(&session);
    lobbywire::RoomRecord room;
    room.selfId = 2000;
    room.table = 0;
    room.roomId = 3;
    room.name = "room";
    Feed(session, 2, 1, room.Body());
    for (uint16_t chair = 0; chair < 4; ++chair)
        Feed(session, 3, 1,
             lobbywire::UserRecord(2000 + chair, {{4, "p" + std::to_string(chair)}, {3, "1"}, {14, "5000"},
                                                  {104, "5000"}, {128, "9999"}, {100, "0"},
                                                  {101, std::to_string(chair)},
                                                  {103, std::to_string(lobbywire::StatusCode(GameUser::kPlay))}}));
    GameClient client(session);
    view->AttachGameFrame(&client);
    GameServerOptions options;
    options.otherChairs = {1, 2, 3};
    // The scene's own fish swim on the bench's paths.
    options.pathFirst = 0;
    options.pathCount = kPaths;
    GameServer server(options);
    ClientPacket scene = server.SceneRecord();
    session.HandlePacket(scene);
    // The HUD's own timers and panels.
    view->OnTreasureBoxTime(true, "", 600);
    view->OnReliefTime(true, "", 600);
    view->OnLotteryPoints(100, 3);
    view->OnMissionExpandUpdate(3);
    view->OnAutoFireToggle();

    for (int i = 0; i < 150; ++i) {
        update();
        Crowd(*view);
    }
    std::vector<double> updates;
    for (int round = 0; round < 20; ++round) {
        Crowd(*view);
        Liven(*view, session, round);
        update();
        for (int f = 0; f < 10; ++f) {
            recording.clear_records();
            const auto t0 = Clock::now();
            update();
            view->render(recording);
            updates.push_back(MsSince(t0));
        }
    }
    std::map<std::string, int> byTexture;
    int texts = 0, fills = 0;
    for (const clan::DrawRecord& r : recording.records()) {
        if (r.kind == clan::DrawRecord::text_run) ++texts;
        else if (r.kind == clan::DrawRecord::fill) ++fills;
        else if (r.kind == clan::DrawRecord::quad) ++byTexture[r.texture];
    }
    std::printf("crowd: %zu fish, %zu bullets, %zu draw records per frame (%d texts, %d fills)\n",
                view->GetFishLayer()->GetFish().size(), view->GetFishLayer()->GetFreeBullets().size(),
                recording.records().size(), texts, fills);
    if (std::getenv("BENCH_DETAIL"))
        for (const auto& t : byTexture) std::printf("  %s %d\n", t.first.c_str(), t.second);

    clan::SetupDisplay setup;
    clan::DisplayWindowDescription desc;
    desc.title = "bench";
    desc.size = clan::Size(kWidth, kHeight);
    desc.swap_interval = 0;
    clan::DisplayWindow window(desc);
    clan::SDLCanvas& canvas = window.get_sdl_canvas();
    SDL_Renderer* renderer = static_cast<SDL_Renderer*>(canvas.get_renderer());
    std::printf("renderer: %s\n", window.get_renderer_name().c_str());
    auto finish = [renderer] {
        Uint32 pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        SDL_RenderPresent(renderer);
    };
    FishLayer* layer = view->GetFishLayer();
    auto whole = [&] {
        canvas.clear(clan::Colorf(0, 0, 0, 1));
        view->render(canvas);
        finish();
    };
    auto sea = [&] {
        canvas.clear(clan::Colorf(0, 0, 0, 1));
        layer->Render(canvas, layer->get_size_rect());
        finish();
    };
    whole();
    sea();
    std::vector<double> wholeTimes, seaTimes;
    for (int round = 0; round < 10; ++round) {
        // Interleaved, so both see the same machine load.
        auto t0 = Clock::now();
        for (int f = 0; f < 5; ++f) whole();
        wholeTimes.push_back(MsSince(t0) / 5);
        t0 = Clock::now();
        for (int f = 0; f < 5; ++f) sea();
        seaTimes.push_back(MsSince(t0) / 5);
    }
    view->Shutdown();
    delete view;
    ActionManager::GetActionTable().clear();
    ResManager2::Release();
    const double u = Median(updates), a = Median(wholeTimes), b = Median(seaTimes);
    std::printf("gameview_draw_sdl: %.3f ms\n", a);
    std::printf("table_draw_sdl: %.3f ms\n", b);
    std::printf("gameview_update: %.3f ms\n", u);
    std::printf("gameview_vs_table ratio: %.3f\n", a / b);
    return 0;
}
