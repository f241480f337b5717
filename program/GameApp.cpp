#include "program/GameApp.h"

#include "base/AppSettings.h"
#include "base/Config.h"
#include "base/DebugLog.h"
#include "app/ResManager2.h"
#include "app/SoundManager.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"
#include "app/SplashWindow.h"
#include "base/StringHelper.h"
#include "program/MainWindow.h"
#include "view/FrameView.h"
#include "clan/DecodedFiles.h"
#include "clan/DisplayWindowDescription.h"
#include "clan/GUIManager.h"
#include "clan/Timer.h"
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "net/GameFrame.h"
#include "platform/MessageBox.h"
#include "script/ScriptHost.h"
#include "script/ScriptServices.h"
#include "ui/ImageButton.h"
#include "view/FrameView.h"
#include "wui/HostWindow.h"
#include "wui/KeepAlive.h"
#include "wui/NativeWindow.h"
#include "wui/WebBrowser.h"
#include "wui/WebEngine.h"
#include "wui/WebNavigate.h"
#include "wui/WebSandbox.h"
#include "wui/WindowDescription.h"
#include "wui/wuiWebDlg.h"

#include "luabind/object.hpp"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

GameApp* g_gameApp = nullptr;


const char* const kKeyLookOn = "Config.AllowOtherLookon";
const char* const kKeyHelp = "Config.show_help_dlg";
const char* const kKeyEffect = "Config.close_effect";
const char* const kKeySound = "Config.close_snd";
const char* const kKeyBack = "Config.BackSnd";
const char* const kKeyGame = "Config.GameSnd";
const int kDefaultVolume = 50;
const int kPreloadWaitMs = 5;
// The splash's bar: the preload fills this much, the browser's readying the
// rest, in about the time each takes.
const int kPreloadPercent = 60;
// A turn of the frame loop out of sight lasts a frame at 60 Hz: the table
// keeps its pace without drawing, and wakes at once for the window system.
const long long kOffScreenFrameMs = 16;
const char* const kSplashFile = "splash.xml";
const int kWebWindowWidth = 452;
const int kWebWindowHeight = 324;
// A page that opens dialogs in a loop gets no more than these at once.
const size_t kMaxOpenWebWindows = 4;

} // namespace

const char* const GameApp::kGameKey = "tarq4";
const char* const GameApp::kProductName = "ReefTable";
const char* const GameApp::kGameTitle = "深海炮台";

GameApp* GameApp::Instance() { return g_gameApp; }

const std::vector<std::string>& GameApp::ArtLists()
{
    // In the order the table asks for their pictures (the frame's packed page
    // first): they are decoded ahead in this order.
    static const std::vector<std::string> lists = {"frameview.xml", "fish.xml",   "table.xml",         "gameview.xml",
                                                   "hud.xml",       "popups.xml", "lotterymission.xml"};
    return lists;
}

GameApp::GameApp()
{
    g_gameApp = this;
    ScriptHost::Instance().SetLogger([this](const std::string& line) { Log(line); });
    InstallScriptServices();
}

GameApp::~GameApp()
{
    GetButtonClickFilter().clear();
    ScriptHost::Instance().SetLogger(&DebugLog);
    SetScriptServices(*previousScriptServices_);
    webNavigateHook_.disconnect();
    GetWebPageTrust() = nullptr;
    webWindows_.clear();
    window_.reset();
    if (g_gameApp == this)
        g_gameApp = nullptr;
}

std::string GameApp::GetOptionsPath() const
{
    return GetGlobalSettings().GetUserConfigPath(GetOwnUserId(), static_cast<unsigned>(GetGameKindId()));
}

void GameApp::LoadOptions()
{
    const std::string path = GetOptionsPath();
    // No file yet (a first start) is no error: the defaults apply quietly.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return;
    Config config;
    if (!config.Load(path))
        return;
    SetAllowLookOn(config.GetBool(kKeyLookOn, false));
    showHelpDlg_ = config.GetBool(kKeyHelp, true);
    closeEffect_ = config.GetBool(kKeyEffect, false);
    closeSound_ = config.GetBool(kKeySound, false);
    backSnd_ = config.GetInt(kKeyBack, kDefaultVolume);
    gameSnd_ = config.GetInt(kKeyGame, kDefaultVolume);
}

void GameApp::SaveOptions()
{
    const std::string path = GetOptionsPath();
    // The user's folders may not exist yet: make every level, or the options are lost.
    const std::string folder = path.substr(0, path.find_last_of('/'));
    for (size_t i = 1; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == '/')
            mkdir(folder.substr(0, i).c_str(), 0755);
    Config config;
    config.Load(path);
    config.SetBool(kKeyLookOn, GetAllowLookOn());
    config.SetBool(kKeyHelp, showHelpDlg_);
    config.SetBool(kKeyEffect, closeEffect_);
    config.SetBool(kKeySound, closeSound_);
    config.SetInt(kKeyBack, backSnd_);
    config.SetInt(kKeyGame, gameSnd_);
    config.Save();
}

void GameApp::InstallScriptServices()
{
    previousScriptServices_ = std::make_unique<ScriptServices>(GetScriptServices());
    ScriptServices s = *previousScriptServices_;
    s.ownUser = [this] { return GetOwnUser(); };
    s.roomId = [this] { return GetRoomId(); };
    s.gameVersion = [] { return GetGlobalSettings().GetGameVersion(); };
    s.showMessage = [this](const std::string& text) { ShowMessage(text); };
    s.openWebWindow = [this](const std::string& url, int width, int height) { OpenWebWindow(url, width, height); };
    // A bare name is a list in the resources folder, as the program's own lists are.
    s.addResourceFile = [](const std::string& file) {
        const bool bare = !file.empty() && file[0] != '/';
        ResManager2::Instance()->AddResourceFile(bare ? GetGlobalSettings().GetResourcesDir() + file : file);
    };
    s.view = [this]() -> clan::GUIComponent* { return window_ ? window_->GetView() : nullptr; };
    // The match prompt, system messages and layout loading are the frame view's.
    s.showMatchPrompt = [this](const std::string& text, int seconds) {
        if (FrameView* view = window_ ? window_->GetView() : nullptr)
            view->ShowMatchPrompt(text, seconds);
    };
    s.systemMessage = [this](uint8_t type, uint32_t value, const std::string& text) {
        FrameView* view = window_ ? window_->GetView() : nullptr;
        return view ? view->SystemMessage(type, int32_t(value), text) : 0;
    };
    s.loadGuiScript = [this](const std::string& file, const std::string& parentId) {
        if (FrameView* view = window_ ? window_->GetView() : nullptr)
            view->LoadGuiScript(file, parentId);
    };
    SetScriptServices(s);
}

uint32_t GameApp::GetRoomId() const
{
    GameRoom* room = window_ ? window_->GetSession().GetRoom() : nullptr;
    return room ? room->GetId() : 0;
}

GameUser* GameApp::GetOwnUser() const
{
    GameFrame* client = window_ ? window_->GetGameClient() : nullptr;
    return client ? client->GetOwnUser() : nullptr;
}

bool GameApp::GetOwnUserFields(OwnUserFields& out) const
{
    GameUser* own = GetOwnUser();
    if (!own)
        return false;
    out.id = own->GetId();
    out.account = own->GetName();
    out.nickname = own->GetNickName();
    out.auditionCityId = own->GetAuditionCityId();
    out.sessionKey = own->GetSessionKey();
    return true;
}

uint32_t GameApp::GetMainWindowHandle() const { return window_ ? window_->GetWindowId() : 0; }
uint64_t GameApp::GetMainNativeWindow() const { return window_ ? window_->get_native_handle() : 0; }

bool GameApp::CallScriptCommand(const std::string& group, const std::string& name)
{
    return ScriptHost::Instance().CallCommand(group, name);
}

luabind::object GameApp::CallScriptFunction(const std::string& group, const std::string& name)
{
    return ScriptHost::Instance().FindFunction(group, name);
}


void GameApp::CreateWindows()
{
    const AppSettings& s = GetGlobalSettings();
    splash_.reset(new SplashWindowEx(0, Utf8ToAnsi(s.GetResourcesDir() + kSplashFile), kGameTitle));
    splash_->Run();
    TraceStartup("splash");
    DecodeTablePictures();

    clan::DisplayWindowDescription desc;
    desc.set_title(kProductName);
    // A box of ours with no caption belongs to this window: it says so.
    platform::SetMessageBoxTitle(kProductName);
    desc.set_size(clan::Size(MainWindow::kWidth, MainWindow::kHeight));
    desc.set_decorations(false);
    // Shown once the resources are in, so the splash stays on its own.
    desc.set_visible(false);
    window_.reset(new MainWindow(desc));
    TraceStartup("main_window");
    window_->CreateGui();
    window_->GetGuiManager()->process_messages(1);
    CenterMainWindow(*window_);
    TraceStartup("gui");
}

void GameApp::DecodeTablePictures()
{
    // Not before the splash: the decoders would compete with its start. So
    // that the table's first frame only uploads them.
    std::vector<std::string> lists;
    for (const std::string& list : ArtLists())
        lists.push_back(GetGlobalSettings().GetResourcesDir() + list);
    ResManager2::Instance()->DecodeAhead(lists);
}

void GameApp::CenterMainWindow(MainWindow& window)
{
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0)
        return;
    clan::Rect g = window.get_geometry();
    int x = 0, y = 0;
    CenterIn(area.x, area.y, area.w, area.h, g.get_width(), g.get_height(), x, y);
    // On a screen too small for the table its top-left stays on it: the
    // title strip and the close button's row are where it is moved and closed.
    window.set_position(clan::Point(std::max(x, area.x), std::max(y, area.y)));
}

void GameApp::StartEarly()
{
    // The web sandbox's trial and the browser module's trial load need
    // nothing of the start and run for a good part of it: begun first, the
    // readying need not wait for them.
    wui::WebSandbox::ForProgram().Start();
    wui::CheckWebEngineModule();
}

void GameApp::StartDecoding()
{
    ResManager2* res = ResManager2::Instance();
    res->Load(GetGlobalSettings().GetResourcesXmlPath());
    // The table's pictures follow once the splash is up (DecodeTablePictures).
    res->WillDecodeAhead();
    textureThread_ = std::thread(&ResManager2::DecodeTextures, res);
    imageThread_ = std::thread(&ResManager2::DecodeImages, res);
}

void GameApp::StartPreload()
{
    if (!imageThread_.joinable())
        StartDecoding();
    ResManager2* res = ResManager2::Instance();
    res->FuncProgress() = [this](float f) { OnPreloadProgress(f); };
    res->SetCanvas(window_ ? &window_->get_canvas() : nullptr);
    // The scene's generated art comes in lists of its own; their images load on first use.
    for (const std::string& list : ArtLists())
        res->AddResourceFile(GetGlobalSettings().GetResourcesDir() + list);
}

bool GameApp::PreloadStep()
{
    // The first begins with GTK's start, after the table's window is made:
    // GTK sets the locale, in which SDL would name the window in a form
    // that window tools cannot read.
    ReadyBrowserStep();
    ResManager2* res = ResManager2::Instance();
    int before = res->GetCount();
    bool done = res->PreloadStep();
    // Nothing was ready: wait for a decoder rather than spin on the queues.
    if (!done && res->GetCount() == before)
        res->WaitForDecoded(kPreloadWaitMs);
    return done;
}

void GameApp::ReadyBrowserStep()
{
    if (!browserReady_)
        browserReady_ = wui::ReadyWebEngineStep();
}

void GameApp::OnPreloadProgress(float fraction)
{
    preloaded_ = fraction;
    ShowStartProgress();
}

void GameApp::ShowStartProgress()
{
    const double readied = browserReady_ ? 1.0 : wui::WebEngineReadiness();
    SetSplashProgress(static_cast<int>(preloaded_ * kPreloadPercent + readied * (100 - kPreloadPercent)), "");
}

void GameApp::InitWindow()
{
    if (!window_)
        return;
    // The lobby's data come in meanwhile.
    window_->Init();
    // WebKit's start cannot be split or leave the UI thread: the table shows
    // once it is done, so that no frame of play waits for it. A quit meanwhile
    // ends the start.
    bool drawnAhead = false;
    while (!browserReady_) {
        TakeStopRequest();
        if (IsQuitting())
            return;
        ReadyBrowserStep();
        // The table drawn once into its hidden window while the browser is
        // readied: the first frame on screen then finds the textures and
        // the renderer's state it needs made. Not before the module's load
        // has ended, which holds the loader a first draw may need.
        if (!drawnAhead && !browserReady_ && wui::WebEngineReadiness() > 0) {
            drawnAhead = true;
            window_->GetGuiManager()->paint();
            window_->GetGuiManager()->mark_dirty();
        }
        ShowStartProgress();
        if (splash_)
            splash_->Pump();
        SoundManager::Instance().CheckOutput();
        if (!browserReady_)
            SDL_Delay(kPreloadWaitMs);
    }
    TraceStartup("browser");
    window_->show(true);
}

bool GameApp::HasMainWindow() const { return window_ && window_->GetGuiManager(); }

void GameApp::UpdateMainWindow(int ms) { window_->Update(ms); }

void GameApp::TakeInput()
{
    long long wait = 1;
    if (!window_->is_on_screen())
        wait = std::max(1LL, std::min(kOffScreenFrameMs, inputDoneMs_ + kOffScreenFrameMs - SinceStartMs()));
    window_->GetGuiManager()->process_input(int(wait));
    inputDoneMs_ = SinceStartMs();
}

void GameApp::ProcessGuiMessages()
{
    clan::GUIManager* gui = window_->GetGuiManager();
    if (!window_->is_on_screen()) {
        if (!offScreen_) {
            offScreen_ = true;
            offScreenSinceMs_ = SinceStartMs();
            offScreenTurns_ = 0;
            DebugLog("window: out of sight after " + std::to_string(framesDrawn_) + " frames; the table stops drawing");
        }
        ++offScreenTurns_;
        clan::Timer::process_timers();
        return;
    }
    if (offScreen_) {
        offScreen_ = false;
        // The turns tell whether the loop slept out of sight.
        DebugLog("window: in sight again after " + std::to_string(framesDrawn_) + " frames and " +
                 std::to_string(offScreenTurns_) + " turns in " + std::to_string(SinceStartMs() - offScreenSinceMs_) +
                 " ms; the table draws again");
        gui->mark_dirty();
    }
    bool painting = gui->needs_repaint();
    gui->process_frame();
    if (painting && firstFrameLogged_)
        ++framesDrawn_;
    if (painting && !firstFrameLogged_) {
        firstFrameLogged_ = true;
        DebugLog("first_frame: " + std::to_string(SinceStartMs()));
    }
}

void GameApp::CloseScripts() { ScriptHost::Instance().Close(); }

void GameApp::ForwardWebCommand(const std::string& url)
{
    if (window_)
        window_->GetSession().SendWebCommand(url);
}

void GameApp::CloseBrowserWindow(void* browser)
{
    wui::HostWindow* host = static_cast<wui::WebBrowser*>(browser)->GetHostWindow();
    if (host)
        host->PostClose();
}

void GameApp::OpenWebWindow(const std::string& url, int width, int height)
{
    // A closed dialog has ended its page already; the window goes now.
    webWindows_.erase(std::remove_if(webWindows_.begin(), webWindows_.end(),
                                     [](const std::unique_ptr<wuiWebDlg>& d) { return d->IsClosed(); }),
                      webWindows_.end());
    if (webWindows_.size() >= kMaxOpenWebWindows) {
        DebugLog("web: refused to open another web dialog: " + std::to_string(kMaxOpenWebWindows) + " are open");
        return;
    }
    std::string expanded = url;
    ExpandUrl(expanded);

    wui::WindowDescription desc;
    // The program's name wherever the desktop lists the window.
    desc.SetTitle(GetGameTitle());
    desc.SetVisible(false);
    desc.SetSize(kWebWindowWidth, kWebWindowHeight, false);
    desc.SetExtraFlag(false);
    desc.ShowCaption(false);
    desc.SetDecorations(true);
    desc.SetOwnerWindow(static_cast<wui::NativeWindowHandle>(GetMainNativeWindow()));
    std::unique_ptr<wuiWebDlg> dlg(new wuiWebDlg(desc));
    dlg->Init();
    if (width != 0 && height != 0)
        dlg->SetWindowGeometry(dlg->GetWindowGeometry().SetSizeAroundCentre(wui::Size(width, height)));
    // Placed and with its loading picture before it shows: its first frame
    // is the picture, where it stays.
    if (wui::WebBrowser* browser = dlg->GetBrowser()) {
        browser->SetShowLoading(true);
        browser->Navigate2(expanded);
    }
    CenterWindow(nullptr, dlg->GetHostWindow());
    // A size asked for (a script's may be any) never takes it off the screen.
    dlg->KeepInWorkArea();
    dlg->SetVisible(true, true);
    webWindows_.push_back(std::move(dlg));
}

void GameApp::CenterWindow(void* parent, void* window)
{
    auto* host = static_cast<wui::HostWindow*>(window);
    if (!host)
        return;
    wui::Rect ref;
    if (auto* p = static_cast<wui::HostWindow*>(parent))
        ref = wui::Rect(p->ClientToScreen(wui::Point(0, 0)), p->GetClientRect().GetSize());
    else
        ref = host->GetWorkArea();
    wui::Rect r = host->GetWindowRect();
    int x = 0, y = 0;
    CenterIn(ref.x, ref.y, ref.width, ref.height, r.width, r.height, x, y);
    host->SetGeometry(wui::Rect(x, y, r.width, r.height), false);
}

void GameApp::Shutdown()
{
    // With the process's CPU time this gives the cost of a frame.
    DebugLog("frames_drawn: " + std::to_string(framesDrawn_));
    // The decoders stop after the file in hand.
    clan::DecodedFiles::instance().clear();
    if (textureThread_.joinable())
        textureThread_.join();
    if (imageThread_.joinable())
        imageThread_.join();
    loaderHeld_ = !wui::StopReadyingWebEngine();
    wui::WebSandbox::ForProgram().Stop();
    ResManager2::Release();
    FrameApp::Shutdown();
    if (window_)
        window_->Shutdown();
}

void GameApp::StopModules()
{
    // SDL windows must go before SDL itself.
    window_.reset();
    FrameApp::StopModules();
}

void GameApp::PumpToolkit() { wui::KeepAlive::Process(); }

void GameApp::RequestClose()
{
    if (window_)
        window_->OnCloseRequest();
    else
        Quit();
}

void GameApp::InstallHooks()
{
    // Every image button asks the scripts before it fires its click.
    GetButtonClickFilter().set([this](const std::string& id) { return OnButtonClicked(id); });
    // Layout files are read by the program's own loader (anchors, extra attributes).
    clan::GUIXMLLoaderVersion_1_0::install();
    // Web pages reach the program through "Vornix://" addresses.
    webNavigateHook_ = GetWebNavigateSignal().connect(
        [this](const std::string& url, wui::WebBrowser* browser) { return OnWebNavigate(url, browser); });
    // Only pages on the game's own origins may give those commands and size their dialogs.
    GetWebPageTrust() = [this](const std::string& page) { return IsGameAddress(page); };
}
