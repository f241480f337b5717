/*
 * Installs a SceneResources whose callables fetch the ResManager2 and SoundManager singletons on
 * each call. Then it copies every catalogue item from the global settings into the global game
 * data.
 */
#include "app/ProgramServices.h"

#include "app/ResManager2.h"
#include "app/SoundManager.h"
#include "base/AppSettings.h"
#include "model/GameGlobalData.h"
#include "scene/SceneResources.h"

void InstallProgramServices()
{
    SceneResources r;
    // The art tool's lists are not preloaded: their images decode on first use.
    r.image = [](const std::string& name) { return ResManager2::Instance()->GetImage(name, true); };
    r.sprite = [](const std::string& name) { return ResManager2::Instance()->GetSprite(name); };
    r.playEffect = [](const std::string& name) { return SoundManager::Instance().PlayEffect(name); };
    r.playMusic = [](const std::string& name) { return SoundManager::Instance().PlayMusic(name); };
    r.stopMusic = [] { SoundManager::Instance().StopMusic(); };
    r.setMusicVolume = [](float v) { SoundManager::Instance().SetMusicVolume(v); };
    SetSceneResources(r);

    GameGlobalData& data = GetGameGlobalData();
    // An item whose key is already present is overwritten, and keys missing from the settings keep
    // their old values.
    for (const auto& item : GetGlobalSettings().GetCatalogueItems())
        data.CatalogueItem(item.first) = item.second;
}
