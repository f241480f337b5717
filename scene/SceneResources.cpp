/*
 * Calls the installed callbacks, answering an empty image or sprite, channel 0, or nothing when
 * one is unset; one static instance serves the whole program, and SetSceneResources overwrites it
 * by copying every callback, so copies taken earlier keep the old ones.
 */
#include "scene/SceneResources.h"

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
    // Empty until the application installs its resource and sound managers.
    static SceneResources resources;
    return resources;
}

void SetSceneResources(const SceneResources& resources) { GetSceneResources() = resources; }
