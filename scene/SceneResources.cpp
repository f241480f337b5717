#include "scene/SceneResources.h"

#include "app/ResManager2.h"
#include "app/SoundManager.h"

namespace {
SceneResources MakeProgramResources()
{
    SceneResources r;
    r.image = [](const std::string& name) { return ResManager2::Instance()->GetImage(name); };
    r.sprite = [](const std::string& name) { return ResManager2::Instance()->GetSprite(name); };
    r.playEffect = [](const std::string& name) { return SoundManager::Instance().PlayEffect(name); };
    r.playMusic = [](const std::string& name) { return SoundManager::Instance().PlayMusic(name); };
    r.stopMusic = [] { SoundManager::Instance().StopMusic(); };
    r.setMusicVolume = [](float v) { SoundManager::Instance().SetMusicVolume(v); };
    return r;
}
} // namespace

clan::Image SceneResources::GetImage(const std::string& name) const { return image ? image(name) : clan::Image(); }
clan::Sprite SceneResources::GetSprite(const std::string& name) const
{
    return sprite ? sprite(name) : clan::Sprite();
}
uint32_t SceneResources::PlayEffect(const std::string& name) const { return playEffect ? playEffect(name) : 0; }
uint32_t SceneResources::PlayMusic(const std::string& name) const { return playMusic ? playMusic(name) : 0; }
void SceneResources::StopMusic() const
{
    if (stopMusic) stopMusic();
}
void SceneResources::SetMusicVolume(float volume) const
{
    if (setMusicVolume) setMusicVolume(volume);
}

SceneResources& GetSceneResources()
{
    static SceneResources resources = MakeProgramResources();
    return resources;
}

void SetSceneResources(const SceneResources& resources) { GetSceneResources() = resources; }
