/*
 * Runs the game client from start to exit and offers the services its subsystems share. Run keeps
 * a fixed order: descriptors sealed, crash hook, command line, HTTP client settings, SDL, then
 * windows, sound and preload behind the splash, then a frame loop until Quit sets the flag or the
 * main window is gone, then scripts closed, Shutdown and SDL_Quit. Most steps are virtual and
 * empty here, filled by the game's subclass. Addresses are expanded in two passes: game and
 * subsite placeholders always, user placeholders only when the address's origin matches one the
 * configuration names. Addresses on the command scheme are parsed into a command and an argument
 * instead of being followed.
 */
#include "app/FrameApp.h"

#include "base/AppSettings.h"
#include "base/DebugLog.h"
#include "base/StringHelper.h"
#include "base/WebAddress.h"
#include "app/HttpClient.h"
#include "app/ProgramServices.h"
#include "app/SoundManager.h"
#include "app/SplashWindow.h"
#include "clan/Exception.h"
#include "platform/MessageBox.h"
#include "platform/CrashHook.h"
#include "platform/Descriptors.h"
#include "platform/Process.h"

#include <SDL.h>
#include <luabind/object.hpp>

#include <boost/algorithm/string.hpp>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace {

// Set by every constructor, so the newest FrameApp is the one Instance returns; a destructor
// clears it only while it still points at that object.
FrameApp* g_app = nullptr;

// Matched without regard to case; an address starting with it is a command for OnWebNavigate,
// never a page.
const char* const kCommandScheme = "Vornix://";
const char* const kOperatorSite = "https://www.example.com";
const char* const kCaFileKey = "HttpCaFile";
const char* const kMaxReplyKey = "HttpMaxReplyBytes";
const int kPopWebWidth = 400;
const int kPopWebHeight = 300;

// Replaces every occurrence, ignoring case, so "$gameid$" is filled just as "$GameId$" would be.
void ReplaceAllNoCase(std::string& text, const char* placeholder, const std::string& value)
{
    boost::algorithm::ireplace_all(text, placeholder, value);
}

} // namespace

const char* const FrameApp::kHelpCaption = "提示信息";

// Seeds rand from the clock in whole seconds, so two applications started within the same second
// draw the same sequence.
FrameApp::FrameApp()
{
    g_app = this;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

// The sound thread's task uses this object, so it is joined before any member goes away; Shutdown
// has usually joined it already.
FrameApp::~FrameApp()
{
    if (soundThread_.joinable())
        soundThread_.join();
    if (g_app == this)
        g_app = nullptr;
}

FrameApp* FrameApp::Instance() { return g_app; }

// On the steady clock, so a change of the wall clock during start-up does not distort the trace.
long long FrameApp::SinceStartMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
}

void FrameApp::TraceStartup(const char* step) const
{
    DebugLog(std::string("startup: ") + step + " " + std::to_string(SinceStartMs()));
}

std::string FrameApp::HelpText(const std::string& detail)
{
    // The fixed advice, then the site, then the error detail appended as given.
    std::string text =
        "游戏报错,请按以下步骤处理:\n\r"
        "1. 如果是第一次启动游戏, 请更新您的显卡驱动后重新进入游戏.\n\r"
        "2. 如果您的机器是win7或者以上版本, 请下载安装DirectX11后重新进入游戏.\n\r"
        "3. 如果您的机器配置较老, 且是xp系统, 请重启电脑或者关闭其他不必要的软件.\n\r"
        "4. 如果上面的操作都无效或者不知道怎么操作, 请联系我们在线客服(客服qq见官网 ";
    text += kOperatorSite;
    text += ")\n\n错误详情:";
    text += detail;
    return text;
}

int FrameApp::Run(const std::vector<std::string>& args)
{
    TraceStartup("main");
    // Whatever the lobby left open to us stays with us.
    platform::SealDescriptors();
    InstallCrashHook();
    // Before any setting is read: the CA file and reply cap just below come from what this parses.
    GetGlobalSettings().ParseCommandLine(args);
    InstallProgramServices();
    // TLS peers are always verified; "config.ini" may name the trusted CAs.
    const std::string caFile = GetGlobalSettings().GetConfigString(kCaFileKey);
    if (!caFile.empty())
        HttpClient::Instance().SetCaFile(caFile);
    // A web reply's size is capped; "config.ini" may set another cap.
    const int maxReply = ParseInt(GetGlobalSettings().GetConfigString(kMaxReplyKey), 0);
    if (maxReply > 0)
        HttpClient::Instance().SetMaxReplyBytes(static_cast<size_t>(maxReply));
    InstallHooks();
    platform::InstallStopHandler();
    TraceStartup("settings");
    StartModules();
    // Not before: without a session bus SDL's start forks a helper, and a
    // lock another thread of ours held then stays held in that child, which
    // can hang it and this start with it (seen with the sanitizers' heap).
    StartEarly();
    TraceStartup("modules");
    try {
        InitDisplayTarget();
        Hook();
        StartDecoding();
        CreateWindows();
        LoadResources();
        TraceStartup("preload");
        InitWindow();
        if (splash_)
            splash_->Close();
        TraceStartup("window");
        frameTimer_.Update();
        DebugLog("total_time: " + std::to_string(frameTimer_.ElapsedMs()));
        frameTimer_.Reset();
        // Ends when Quit has been called or no main window is reported; the base class reports
        // none, so without a subclass the loop body never runs.
        while (!quit_ && HasMainWindow()) {
            TakeStopRequest();
            // Input, then the update, then timers and the paint: the update
            // sees what the player did up to its own start.
            TakeInput();
            frameTimer_.Update();
            int ms = frameTimer_.ElapsedMs();
            UpdateMainWindow(ms);
            SoundManager::Instance().CheckOutput();
            ProcessGuiMessages();
            PumpToolkit();
        }
    } catch (const clan::Exception& e) {
        // Only the GUI library's errors end here; anything else is a crash.
        MessageBox(HelpText(e.get_message()), kHelpCaption, kBoxOk);
    }
    // Reached after the loop or after a GUI library error: scripts close first, Shutdown joins the
    // sound thread and drops the splash, and SDL goes down last.
    CloseScripts();
    Shutdown();
    StopModules();
    return 0;
}

// stopHandled_ makes this act once; the request comes from the platform's stop signal or from the
// splash's close.
void FrameApp::TakeStopRequest()
{
    if (stopHandled_ || !(platform::StopRequested() || (splash_ && splash_->CloseAsked())))
        return;
    stopHandled_ = true;
    RequestClose();
}

void FrameApp::InstallCrashHook()
{
    // Without the executable's path no reporter can be located, so no hook is installed.
    std::string self = platform::ExecutablePath();
    if (!self.empty())
        platform::InstallCrashHook(platform::CrashReporterPathFor(self));
}

void FrameApp::StartModules()
{
    // A failure is only logged and the start goes on.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        DebugLog(std::string("SDL_Init: ") + SDL_GetError());
}

void FrameApp::StopModules() { SDL_Quit(); }

void FrameApp::InitDisplayTarget()
{
    // The renderer asks for OpenGL and falls back to whatever SDL offers.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
}

void FrameApp::Hook() {}

void FrameApp::CreateWindows()
{
    const AppSettings& s = GetGlobalSettings();
    // Created with parent 0 from the splash description in the resources folder, and shown before
    // the resources load.
    splash_.reset(new SplashWindow(0, s.GetResourcesDir() + "splash.xml"));
    splash_->Run();
}

void FrameApp::LoadResources()
{
    // Runs before InitWindow, so the handle is whatever the subclass has at this point; the sounds
    // themselves load on the thread below, after this Init.
    SoundManager::Instance().Init(GetMainWindowHandle(), GetGlobalSettings().GetResourcesDir() + "snd.xml");
    soundThread_ = std::thread([this] {
        LoadSounds();
        SDL_TLSCleanup(); // not an SDL thread: free what the mixer left per thread
    });
    StartPreload();
    // The UI thread creates what the decoders finish and keeps the splash drawn.
    while (!PreloadStep()) {
        if (splash_)
            splash_->Pump();
        SoundManager::Instance().CheckOutput();
    }
    // One more pump after the last step so the final progress is drawn.
    if (splash_)
        splash_->Pump();
}

void FrameApp::InitWindow() {}

void FrameApp::Shutdown()
{
    // Joined before the splash goes, and so before SDL_Quit in Run.
    if (soundThread_.joinable())
        soundThread_.join();
    splash_.reset();
}

void FrameApp::LoadSounds() { SoundManager::Instance().Load(); }

namespace {

struct Placeholders {
    const char* a;
    const char* b;
    const std::string* value;
};

void ReplacePlaceholders(std::string& url, const Placeholders* first, const Placeholders* last)
{
    // Pairs are replaced in range order, so a value holding another placeholder is filled only if
    // that placeholder's pair comes later.
    for (; first != last; ++first) {
        ReplaceAllNoCase(url, first->a, *first->value);
        ReplaceAllNoCase(url, first->b, *first->value);
    }
}

// The placeholders that carry the user's identity or session.
const char* const kUserPlaceholders[][2] = {
    {"$UserId$", "$USER_ID$"},
    {"$UserName$", "$USER_NAME$"},
    {"$Nickname$", "$USER_NICKNAME$"},
    {"$UserAuditionCityId$", "$AUDITION_CITYID$"},
    {"$SessionKey$", "$USER_SESSION_KEY$"},
};

bool HasUserPlaceholder(const std::string& url)
{
    // True as soon as any of the ten spellings appears, in any case.
    for (const auto& names : kUserPlaceholders)
        for (const char* name : names)
            if (boost::algorithm::icontains(url, name))
                return true;
    return false;
}

} // namespace

void FrameApp::ExpandGameFields(std::string& url) const
{
    const AppSettings& s = GetGlobalSettings();
    // The numbers become strings in locals because each pair keeps only a pointer to its value;
    // the subsite strings are pointed at inside the settings.
    const std::string kindId = std::to_string(GetGameKindId());
    const std::string key = GetGameKey();
    const std::string title = GetGameTitle();
    const std::string subsiteId = std::to_string(s.GetSubsiteId());
    const Placeholders pairs[] = {
        {"$GameId$", "$GAME_ID$", &kindId},
        {"$GameKey$", "$GAME_NAME$", &key},
        {"$GameName$", "$GAME_CNNAME$", &title},
        {"$SubsiteId$", "$SUBSITE_ID$", &subsiteId},
        {"$SubsiteKey$", "$SUBSITE_NAME_EN$", &s.GetSubsiteKey()},
        {"$SubsiteName$", "$SUBSITE_NAME_CN$", &s.GetSubsiteName()},
        {"$SubsiteDomain$", "$SUBSITE_DOMAIN$", &s.GetSubsiteDomain()},
        {"$SubsiteUrl$", "$SUBSITE_URL$", &s.GetSubsiteUrl()},
    };
    ReplacePlaceholders(url, std::begin(pairs), std::end(pairs));
}

bool FrameApp::IsGameAddress(const std::string& url) const
{
    // The origin, not the host alone: the same host over plain http or on
    // another port may be anyone's.
    const std::string origin = WebAddressOrigin(url);
    // An address whose origin cannot be taken is never a game address.
    if (origin.empty())
        return false;
    // Every configured string is tried, whatever its key, and each is expanded first, so a
    // configured address built from subsite placeholders matches its filled form.
    for (const auto& entry : GetGlobalSettings().GetConfigStrings()) {
        std::string configured = entry.second;
        ExpandGameFields(configured);
        if (WebAddressOrigin(configured) == origin)
            return true;
    }
    return false;
}

void FrameApp::ExpandUrl(std::string& url)
{
    // Game fields first, so an address built from the subsite's domain placeholder has its real
    // origin when IsGameAddress looks at it.
    ExpandGameFields(url);
    OwnUserFields user;
    // Nothing more when no user placeholder appears or there is no own user; the base class has
    // none.
    if (!HasUserPlaceholder(url) || !GetOwnUserFields(user))
        return;
    // The user's identity and session key go only to the game's own origins.
    // The address is not logged: it is a stranger's.
    if (!IsGameAddress(url)) {
        DebugLog("web: the user's fields are not filled into an address outside the game's hosts");
        return;
    }
    const std::string userId = std::to_string(user.id);
    const std::string cityId = std::to_string(user.auditionCityId);
    // In the row order of kUserPlaceholders; the assertion checks only the count, so a reordered
    // row would fill the wrong value.
    const std::string* const values[] = {&userId, &user.account, &user.nickname, &cityId, &user.sessionKey};
    static_assert(sizeof values / sizeof values[0] == sizeof kUserPlaceholders / sizeof kUserPlaceholders[0],
                  "one value per user placeholder");
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        const Placeholders p{kUserPlaceholders[i][0], kUserPlaceholders[i][1], values[i]};
        ReplacePlaceholders(url, &p, &p + 1);
    }
}

void FrameApp::Quit() { quit_ = true; }

void FrameApp::SetSplashProgress(int percent, const std::string&)
{
    if (splash_)
        splash_->SetProgress(percent, std::string());
}

// The first call prints 0; each later one prints the milliseconds since the previous call.
void FrameApp::Log(const std::string& text)
{
    auto now = std::chrono::steady_clock::now();
    if (!logStarted_) {
        logStarted_ = true;
        lastLog_ = now;
    }
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastLog_).count();
    lastLog_ = now;
    DebugLog(" " + std::to_string(ms) + " " + text);
}

int FrameApp::ShowMessage(const std::string& text) { return MessageBox(text, std::string(), kBoxOk); }

int FrameApp::MessageBox(const std::string& text, const std::string& caption, int buttons)
{
    // Any value other than kBoxYesNo shows a single OK button.
    bool askYesNo = buttons == kBoxYesNo;
    platform::MessageBoxResult r = platform::ShowMessageBox(
        text, caption, askYesNo ? platform::MessageBoxButtons::yes_no : platform::MessageBoxButtons::ok);
    switch (r) {
    case platform::MessageBoxResult::yes:
        return kAnswerYes;
    case platform::MessageBoxResult::no:
        return kAnswerNo;
    // A box closed or failed in any other way answers as OK.
    default:
        return kAnswerOk;
    }
}

void FrameApp::OpenWebWindow(const std::string& url, int, int)
{
    std::string expanded = url;
    ExpandUrl(expanded);
    (void)expanded; // the toolkit's web dialog belongs to the game's windowing layer
}

void FrameApp::CenterWindow(void*, void*) {}

// Integer halves of the size difference: a 400 by 300 window in an 800 by 600 rectangle at 0,0
// goes to 200,150; a 400-wide window in a 300-wide rectangle gets refLeft - 50, left of it.
void FrameApp::CenterIn(int refLeft, int refTop, int refWidth, int refHeight, int width, int height, int& x, int& y)
{
    x = refLeft + (refWidth - width) / 2;
    y = refTop + (refHeight - height) / 2;
}

bool FrameApp::CallMatchCommand(const std::string& name) { return CallScriptCommand("Match", name); }

// Without scripts nothing handles a command, so the base always answers false.
bool FrameApp::CallScriptCommand(const std::string&, const std::string&) { return false; }

luabind::object FrameApp::CallScriptFunction(const std::string&, const std::string&) { return luabind::object(); }

luabind::object FrameApp::CallMatchFunction(const std::string& name) { return CallScriptFunction("Match", name); }

// 0.5 becomes 50; the cast truncates, so 0.999 shows 99.
void FrameApp::OnPreloadProgress(float fraction) { SetSplashProgress(static_cast<int>(fraction * 100), ""); }

void FrameApp::SetOwnUserId(uint32_t id) { ownUserId_ = id; }

bool FrameApp::OnWebNavigate(const std::string& rawUrl, void* browser)
{
    std::string url = boost::algorithm::trim_copy(rawUrl);
    const size_t schemeLen = std::char_traits<char>::length(kCommandScheme);
    // The scheme alone, with nothing after it, is not a command.
    if (url.size() <= schemeLen || !boost::algorithm::istarts_with(url, kCommandScheme))
        return false;
    std::string rest = url.substr(schemeLen);
    while (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    size_t colon = rest.find(':');
    std::string command = rest.substr(0, colon);
    std::string argument = colon == std::string::npos ? std::string() : rest.substr(colon + 1);

    if (boost::algorithm::iequals(command, "CloseMyself")) {
        if (browser)
            CloseBrowserWindow(browser);
    } else if (boost::algorithm::iequals(command, "PopWebDlg")) {
        OpenWebWindow(argument, kPopWebWidth, kPopWebHeight);
    } else {
        // Any other command goes on as the browser reported it, before trimming.
        ForwardWebCommand(rawUrl);
    }
    // Every command-scheme address counts as handled, known or not, so the browser never navigates
    // to one.
    return true;
}

bool FrameApp::OnButtonClicked(const std::string& buttonId) { return CallScriptCommand("ClickBtn", buttonId); }
