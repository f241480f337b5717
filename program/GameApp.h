#pragma once
#include "app/FrameApp.h"

#include "luabind/object_fwd.hpp"

#include <boost/signals2/connection.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

class MainWindow;
class wuiWebDlg;
struct ScriptServices;

// The fish-table game's application: its identity, its windows and the
// player's options (sound, effects, help dialog, look-on).
class GameApp : public FrameApp {
public:
    static constexpr int kGameKindId = 408;
    static const char* const kGameKey;
    static const char* const kProductName; // main window title
    static const char* const kGameTitle;   // display title, "$GameName$"

    // The process-wide game application; null when none exists.
    static GameApp* Instance();
    // Resource lists written by the art tool beside "resources.xml"; their images load on first use.
    static const std::vector<std::string>& ArtLists();

    GameApp();
    ~GameApp() override;

    int GetGameKindId() const override { return kGameKindId; }
    std::string GetGameKey() const override { return kGameKey; }
    std::string GetGameTitle() const override { return kGameTitle; }

    // The per-user options file of the own user.
    void LoadOptions() override;
    void SaveOptions();
    std::string GetOptionsPath() const;

    bool GetShowHelpDlg() const { return showHelpDlg_; }
    bool GetCloseEffect() const { return closeEffect_; }
    bool GetCloseSound() const { return closeSound_; }
    int GetBackSoundVolume() const { return backSnd_; }
    int GetGameSoundVolume() const { return gameSnd_; }
    void SetShowHelpDlg(bool v) { showHelpDlg_ = v; }
    void SetCloseEffect(bool v) { closeEffect_ = v; }
    void SetCloseSound(bool v) { closeSound_ = v; }
    void SetBackSoundVolume(int v) { backSnd_ = v; }
    void SetGameSoundVolume(int v) { gameSnd_ = v; }

    void CreateWindows() override;
    void InitWindow() override;
    void Shutdown() override;
    void OnPreloadProgress(float fraction) override;
    uint32_t GetRoomId() const override;
    GameUser* GetOwnUser() const override;
    bool GetOwnUserFields(OwnUserFields& out) const override;
    uint32_t GetMainWindowHandle() const override;
    uint64_t GetMainNativeWindow() const override;
    bool CallScriptCommand(const std::string& group, const std::string& name) override;
    // The script function registered under the group and name; empty when missing.
    luabind::object CallScriptFunction(const std::string& group, const std::string& name) override;
    // Centres a window on the desktop's work area (no parent on this platform).
    void CenterMainWindow(MainWindow& window);

    MainWindow* GetMainWindow() const { return window_.get(); }
    // After Run: a library's load that never ended holds the loader's lock,
    // which the process's exit waits for; the process must end without it.
    bool LoaderHeld() const { return loaderHeld_; }

    // A web dialog on the expanded URL, centred on the screen's work area and
    // never beyond it; a zero width or height keeps the dialog's own size.
    // The dialog lives as long as the app.
    void OpenWebWindow(const std::string& url, int width, int height) override;
    // Both are toolkit host windows (wui::HostWindow*); parent may be null.
    void CenterWindow(void* parent, void* window) override;
    const std::vector<std::unique_ptr<wuiWebDlg>>& GetWebWindows() const { return webWindows_; }

protected:
    bool HasMainWindow() const override;
    void TakeInput() override;
    void UpdateMainWindow(int ms) override;
    void ProcessGuiMessages() override;
    void CloseScripts() override;
    void ForwardWebCommand(const std::string& url) override;
    // browser is the wui::WebBrowser that asked to close its window.
    void CloseBrowserWindow(void* browser) override;
    void StartEarly() override;
    void StartDecoding() override;
    void DecodeTablePictures();
    void StartPreload() override;
    bool PreloadStep() override;
    // A step of the browser's readying, behind the splash.
    void ReadyBrowserStep();
    // The splash's bar: the preload and the readying together.
    void ShowStartProgress();
    void StopModules() override;
    void PumpToolkit() override;
    void InstallHooks() override;
    void RequestClose() override;

private:
    // Hands the script API this application and the main window's view.
    void InstallScriptServices();

    std::unique_ptr<ScriptServices> previousScriptServices_;
    std::vector<std::unique_ptr<wuiWebDlg>> webWindows_;
    boost::signals2::scoped_connection webNavigateHook_;
    std::unique_ptr<MainWindow> window_;
    std::thread textureThread_;
    std::thread imageThread_;
    bool firstFrameLogged_ = false;
    bool browserReady_ = false;  // or given up on: nothing more is done
    float preloaded_ = 0;  // the preload's share done
    bool loaderHeld_ = false;
    long long framesDrawn_ = 0;  // since the first frame
    // Out of sight (minimised or covered) the table keeps up but draws nothing.
    bool offScreen_ = false;
    long long offScreenSinceMs_ = 0;
    long long offScreenTurns_ = 0;  // turns of the frame loop since then
    long long inputDoneMs_ = 0;  // when the frame loop last took its input

    bool showHelpDlg_ = true;
    bool closeEffect_ = false;
    bool closeSound_ = false;
    int backSnd_ = 50;
    int gameSnd_ = 50;
};
