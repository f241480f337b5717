/*
 * Keeps the game's per-user options and a process-wide pointer to the running GameApp. The
 * constructor registers the object, and the destructor clears the pointer only while it still
 * points here. LoadOptions and SaveOptions read and write the same six keys in a file whose path
 * depends on the own user id and the game kind.
 */
#include "app/main/GameApp.h"

#include "app/AppSettings.h"
#include "app/Config.h"

#include <sys/stat.h>

namespace {

GameApp* g_gameApp = nullptr;

const char* const kKeyLookOn = "Config.AllowOtherLookon";
const char* const kKeyHelp = "Config.show_help_dlg";
const char* const kKeyEffect = "Config.close_effect";
const char* const kKeySound = "Config.close_snd";
const char* const kKeyBack = "Config.BackSnd";
const char* const kKeyGame = "Config.GameSnd";
const int kDefaultVolume = 50;

} // namespace

const char* const GameApp::kGameKey = "tarq4";
const char* const GameApp::kProductName = "ReefTable";
const char* const GameApp::kGameTitle = "深海炮台";

GameApp* GameApp::Instance() { return g_gameApp; }

GameApp::GameApp() { g_gameApp = this; }

GameApp::~GameApp()
{
    // If a newer instance has registered since, it stays registered when this one is destroyed.
    if (g_gameApp == this)
        g_gameApp = nullptr;
}

std::string GameApp::GetOptionsPath() const
{
    return GetGlobalSettings().GetUserConfigPath(GetOwnUserId(), static_cast<unsigned>(GetGameKindId()));
}

void GameApp::LoadOptions()
{
    Config config;
    // A missing or unreadable file leaves every option as it was; with a file present, absent keys
    // take the defaults below.
    if (!config.Load(GetOptionsPath()))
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
    // Only the last folder level is made; the user's folder must exist.
    std::string folder = path.substr(0, path.find_last_of('/'));
    // Any failure, including the folder already existing, is ignored.
    mkdir(folder.c_str(), 0755);
    Config config;
    // Loading first keeps any other keys the file held, since only six are set before saving.
    config.Load(path);
    config.SetBool(kKeyLookOn, GetAllowLookOn());
    config.SetBool(kKeyHelp, showHelpDlg_);
    config.SetBool(kKeyEffect, closeEffect_);
    config.SetBool(kKeySound, closeSound_);
    config.SetInt(kKeyBack, backSnd_);
    config.SetInt(kKeyGame, gameSnd_);
    config.Save();
}
