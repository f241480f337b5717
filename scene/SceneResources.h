#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "clan/Image.h"
#include "clan/Sprite.h"

// Where the table's layers get named pictures and play sounds: the resource
// manager and the sound manager of the program, or a test's stand-ins.
struct SceneResources {
    std::function<clan::Image(const std::string&)> image;
    std::function<clan::Sprite(const std::string&)> sprite;
    // Return the channel handle; 0 when nothing plays.
    std::function<uint32_t(const std::string&)> playEffect;
    std::function<uint32_t(const std::string&)> playMusic;
    std::function<void()> stopMusic;
    std::function<void(float)> setMusicVolume;

    clan::Image GetImage(const std::string& name) const;
    clan::Sprite GetSprite(const std::string& name) const;
    uint32_t PlayEffect(const std::string& name) const;
    uint32_t PlayMusic(const std::string& name) const;
    void StopMusic() const;
    void SetMusicVolume(float volume) const;
};

// What the program installed at start (its resource and sound managers), or a test's stand-ins.
SceneResources& GetSceneResources();
// Replaces what GetSceneResources hands out.
void SetSceneResources(const SceneResources& resources);
