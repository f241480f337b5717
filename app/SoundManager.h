#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

// Plays the effects and music named in "snd.xml" through SDL2_mixer. One id
// may hold several recordings, chosen at random, split by the speaker's gender.
class SoundManager {
public:
    // Simultaneous playbacks of one recording; a further one replaces the quietest.
    static constexpr int kMaxPlaybacks = 3;
    static constexpr int kMixChannels = 32;

    static SoundManager& Instance();

    SoundManager() = default;
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Opens the audio output; a failure only leaves the game silent.
    void Init(uint32_t window, const std::string& listPath);
    // Reads the list and loads every recording (the sound loader thread).
    void Load();
    // Called by the frame loop: an output that takes sound far faster than it
    // can play (ALSA's null device, say) keeps the mixer's thread on a core
    // for nothing. It is closed here, once, and the game goes on silent.
    void CheckOutput();
    // Sample frames the output has taken since it opened.
    uint64_t FramesTaken() const { return framesTaken_; }
    // Whether an output that took `frames` sample frames in the `seconds`
    // since it opened takes sound faster than it can play it (CheckOutput's
    // rule).
    static bool TakesFasterThanItPlays(uint64_t frames, int frameRate, double seconds);

    // Channel handles are mixer channel + 1; 0 means nothing plays.
    uint32_t PlayEffect(const std::string& id, int gender = 0, bool fromMusicList = false);
    uint32_t PlayMusic(const std::string& id, int gender = 0, bool fromMusicList = false);
    void StopMusic();
    void SetMusicVolume(float volume);
    void SetEffectVolume(float volume);
    void SetEnabled(bool enabled);

    float GetEffectVolume() const { return effectVolume_; }
    float GetMusicVolume() const { return musicVolume_; }
    bool IsEnabled() const { return enabled_; }
    bool IsAudioOpen() const { return audioOpen_; }
    uint32_t GetMusicChannel() const { return musicChannel_; }

    // The recording chosen for a request; null when there is none.
    Mix_Chunk* PickSample(const std::string& id, int gender, bool fromMusicList);
    // Number of mixer channels now playing a recording.
    int CountPlaying(Mix_Chunk* chunk) const;

private:
    struct SampleLists {
        std::vector<Mix_Chunk*> lists[3]; // no gender, gender 1, gender 2
    };
    int FreeChannelFor(Mix_Chunk* chunk) const;
    static void CountTaken(void* self, uint8_t* stream, int bytes);
    void CloseOutput();

    mutable std::mutex mutex_;
    std::map<std::string, SampleLists> effects_;
    std::map<std::string, SampleLists> music_;
    std::vector<Mix_Chunk*> owned_;
    uint32_t musicChannel_ = 0;
    float effectVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    bool enabled_ = true;
    std::atomic<bool> audioOpen_{false};
    std::string listPath_;
    // Held by the loader around each decode and by CheckOutput's close.
    std::mutex deviceMutex_;
    // The output's pace, counted on the mixer's thread.
    std::chrono::steady_clock::time_point openedAt_;
    int frameRate_ = 0;
    int frameBytes_ = 0;
    std::atomic<uint64_t> framesTaken_{0};
    std::atomic<bool> tooFast_{false};
};
