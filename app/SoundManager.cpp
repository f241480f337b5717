/*
 * Opens one SDL_mixer output, decodes the recordings listed in an XML file into chunks filed by id
 * in two maps, and plays them on mixer channels whose handles are the channel number plus one.
 * Init opens the device and installs a post-mix callback that counts the frames the output takes.
 * CheckOutput, called from the frame loop, compares that count with elapsed time and closes the
 * output when it runs far ahead of real time. Load runs on its own thread: where both locks are
 * held, deviceMutex_ is taken before mutex_, and CloseOutput takes them in the same order. Once
 * the output is closed, the play calls return 0 and Load decodes nothing further.
 */
#include "app/SoundManager.h"

#include "base/AppSettings.h"
#include "base/DebugLog.h"
#include "platform/XMLFile.h"
#include "platform/RegularFile.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <tinyxml2.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Only the error hook of alsa-lib; some of its versions declare part of this
// header outside their C block.
extern "C" {
#include <alsa/error.h>
}

namespace {

// Sound files are read whole before decoding.
const size_t kMaxSoundFileBytes = 64u << 20;

// An output that plays takes sound at most as fast as it plays, plus what its
// buffer holds at the start. One taking more than four times real time and a
// second besides throws it away unheard.
const double kTooFastFactor = 4.0;
const double kTooFastAllowanceSeconds = 1.0;

// Clamps a 0–1 volume and scales it to the mixer's 0–MIX_MAX_VOLUME range, rounding to nearest;
// with MIX_MAX_VOLUME at 128, 0.5 gives 64 and 1.7 clamps to 128.
int ToMixVolume(float v)
{
    if (v < 0)
        v = 0;
    if (v > 1)
        v = 1;
    return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

// alsa-lib prints its complaints straight to stderr (a missing card costs
// eight lines on the terminal). They go to our debug log instead. Its own
// probing silences itself through a local handler that only its default
// handler consults: we consult it too.
void LogAlsaMessage(const char* file, int line, const char* function, int err, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The local handler can only be read by setting it, so it is swapped for null here and put
    // straight back on the next line.
    const snd_local_error_handler_t local = snd_lib_error_set_local(nullptr);
    snd_lib_error_set_local(local);
    if (local) {
        // The local handler receives the untouched argument list, so va_end has to wait until it
        // returns.
        local(file, line, function, err, format, args);
        va_end(args);
        return;
    }
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string message =
        std::string("sound: alsa-lib ") + file + ":" + std::to_string(line) + ":(" + function + ") " + text;
    if (err)
        message += std::string(": ") + snd_strerror(err);
    DebugLog(message);
}

} // namespace

SoundManager& SoundManager::Instance()
{
    // Never deleted: the mixer may still be playing when statics go away.
    static SoundManager* manager = new SoundManager;
    return *manager;
}

SoundManager::~SoundManager()
{
    if (audioOpen_)
        CloseOutput();
}

// Shuts the output down and frees every decoded chunk; both CheckOutput and the destructor end
// here.
void SoundManager::CloseOutput()
{
    std::lock_guard<std::mutex> device(deviceMutex_);
    // Cleared first and under deviceMutex_, so a loader waiting for that mutex finds the output
    // closed when it gets it and decodes nothing more.
    audioOpen_ = false;
    // Every channel stops before the chunks it may be playing are freed below.
    Mix_HaltChannel(-1);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Mix_Chunk* c : owned_)
            Mix_FreeChunk(c);
        owned_.clear();
        effects_.clear();
        music_.clear();
    }
    // With no music handle left, StopMusic and SetMusicVolume do not touch a channel of the closed
    // output.
    musicChannel_ = 0;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Example at 44100 frames a second, two seconds after opening: the limit is 44100 × (4 × 2 + 1) =
// 396900 frames, so a count of 400000 returns true while 350000 does not.
bool SoundManager::TakesFasterThanItPlays(uint64_t frames, int frameRate, double seconds)
{
    return static_cast<double>(frames) > frameRate * (kTooFastFactor * seconds + kTooFastAllowanceSeconds);
}

// Post-mix callback on the mixer's thread: bytes / frameBytes_ gives the frames just mixed, e.g.
// 4096 bytes of 16-bit stereo at 4 bytes a frame are 1024 frames. It only raises tooFast_; the
// closing happens in CheckOutput on the frame loop.
void SoundManager::CountTaken(void* self, uint8_t*, int bytes)
{
    auto* s = static_cast<SoundManager*>(self);
    const uint64_t frames = s->framesTaken_ += static_cast<uint64_t>(bytes) / static_cast<uint64_t>(s->frameBytes_);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - s->openedAt_).count();
    if (TakesFasterThanItPlays(frames, s->frameRate_, seconds))
        s->tooFast_ = true;
}

void SoundManager::CheckOutput()
{
    if (!tooFast_ || !audioOpen_)
        return;
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - openedAt_).count();
    // frameRate_ is nonzero here, since CountTaken, the only setter of tooFast_, is installed only
    // after a positive rate was read.
    const uint64_t frames = framesTaken_;
    DebugLog("sound: the output took " + std::to_string(frames * 1000 / static_cast<uint64_t>(frameRate_)) +
             " ms of sound in " + std::to_string(ms) + " ms, so nobody hears it; sound is off");
    CloseOutput();
}

// Stores the list path even when the output is already open, so a later Load reads the new list,
// but a second Init does not reopen the device. Every failure returns with audioOpen_ false, which
// leaves the rest of the class silent.
void SoundManager::Init(uint32_t, const std::string& listPath)
{
    listPath_ = listPath;
    if (audioOpen_)
        return;
    // From here on alsa-lib's messages go through LogAlsaMessage to the debug log.
    snd_lib_error_set_handler(LogAlsaMessage);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DebugLog(std::string("sound: no audio: ") + SDL_GetError());
        return;
    }
    // The pace counters start before the device opens, so the time measured covers everything the
    // output takes.
    framesTaken_ = 0;
    tooFast_ = false;
    openedAt_ = std::chrono::steady_clock::now();
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        DebugLog(std::string("sound: cannot open audio: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kMixChannels);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Without a usable spec no post-mix counter is installed, so tooFast_ stays false and
    // CheckOutput never closes this output.
    if (Mix_QuerySpec(&rate, &format, &channels) && rate > 0 && channels > 0) {
        frameRate_ = rate;
        // Bytes per sample frame: channels times sample bytes, e.g. 2 × 16 / 8 = 4 for 16-bit
        // stereo.
        frameBytes_ = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
        Mix_SetPostMix(&SoundManager::CountTaken, this);
    }
    // Set last, so no play call uses the mixer before its channels are allocated.
    audioOpen_ = true;
}

// Each snd element under an item is decoded into one chunk and filed under the item's id, in
// effects_ for type 0 or music_ for type 1, in the list for its gender; failures are logged and
// skipped one file at a time.
void SoundManager::Load()
{
    tinyxml2::XMLDocument doc;
    std::string error;
    if (!platform::load_xml_file(doc, listPath_, error)) {
        DebugLog("sound: cannot read " + listPath_ + ": " + error);
        return;
    }
    tinyxml2::XMLElement* root = doc.FirstChildElement("sndresource");
    if (!root) {
        DebugLog("sound: no sndresource in " + listPath_);
        return;
    }
    const std::string base = GetGlobalSettings().GetResourcesDir();
    for (tinyxml2::XMLElement* item = root->FirstChildElement("item"); item; item = item->NextSiblingElement("item")) {
        const char* id = item->Attribute("id");
        if (!id) {
            DebugLog("sound: an item without id ends the sound list");
            break;
        }
        for (tinyxml2::XMLElement* snd = item->FirstChildElement("snd"); snd; snd = snd->NextSiblingElement("snd")) {
            const char* file = snd->Attribute("file");
            if (!file)
                continue;
            const char* g = snd->Attribute("gender");
            const char* t = snd->Attribute("type");
            int gender = g ? std::atoi(g) : 0;
            int type = t ? std::atoi(t) : 0;
            if (!audioOpen_)
                continue;
            // Read by us (regular files only, bounded), then decoded from memory;
            // we close the stream ourselves: the mixer leaks it on an unknown format.
            std::string bytes, error;
            if (!platform::ReadRegularFile(base + file, kMaxSoundFileBytes, bytes, error)) {
                DebugLog(std::string("sound: cannot load ") + file + ": " + error);
                continue;
            }
            // The frame loop may close the output meanwhile.
            std::lock_guard<std::mutex> device(deviceMutex_);
            // Checked again under deviceMutex_: CloseOutput may have run while the file was being
            // read.
            if (!audioOpen_)
                continue;
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
            if (rw)
                SDL_RWclose(rw);
            if (!chunk) {
                DebugLog(std::string("sound: cannot load ") + file + ": " + Mix_GetError());
                continue;
            }
            // Types other than 0 and 1 are decoded and then dropped.
            if (type != 0 && type != 1) {
                Mix_FreeChunk(chunk);
                continue;
            }
            // Files with gender "2" go to list 2, "1" to list 1, and anything else, a missing
            // attribute included, to list 0.
            int list = gender == 2 ? 2 : gender == 1 ? 1 : 0;
            std::lock_guard<std::mutex> lock(mutex_);
            // owned_ holds each chunk once for CloseOutput to free; map entries are created on the
            // first use of an id.
            owned_.push_back(chunk);
            (type == 0 ? effects_ : music_)[id].lists[list].push_back(chunk);
        }
    }
}

// With gender 0 the pick uses list 0 if it has recordings, else list 2; gender 1 falls back the
// same way to list 2, and gender 2 or any other value uses list 2 only. Nothing in the chosen list
// returns null.
Mix_Chunk* SoundManager::PickSample(const std::string& id, int gender, bool fromMusicList)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto& map = fromMusicList ? music_ : effects_;
    auto it = map.find(id);
    if (it == map.end())
        return nullptr;
    const SampleLists& s = it->second;
    const std::vector<Mix_Chunk*>* list = nullptr;
    if (gender == 0 && !s.lists[0].empty())
        list = &s.lists[0];
    else if (gender == 1 && !s.lists[1].empty())
        list = &s.lists[1];
    else if (!s.lists[2].empty())
        list = &s.lists[2];
    if (!list)
        return nullptr;
    // Uniform pick by std::rand modulo the list size; the list is nonempty here.
    return (*list)[static_cast<size_t>(std::rand()) % list->size()];
}

int SoundManager::CountPlaying(Mix_Chunk* chunk) const
{
    int n = 0;
    for (int ch = 0; ch < kMixChannels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk)
            ++n;
    return n;
}

// Returns the channel to play chunk on, or -1 when all are busy. Example: three channels already
// play the chunk at volumes 128, 64 and 96, so the one at 64 is halted and returned; among equal
// volumes the lowest channel is taken.
int SoundManager::FreeChannelFor(Mix_Chunk* chunk) const
{
    // A fourth playback of one recording takes over its quietest channel.
    int quietest = -1;
    int playing = 0;
    for (int ch = 0; ch < kMixChannels; ++ch) {
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) {
            ++playing;
            if (quietest < 0 || Mix_Volume(ch, -1) < Mix_Volume(quietest, -1))
                quietest = ch;
        }
    }
    if (playing >= kMaxPlaybacks && quietest >= 0) {
        Mix_HaltChannel(quietest);
        return quietest;
    }
    // Paused channels count as busy, so sounds held by SetEnabled(false) are not overwritten.
    for (int ch = 0; ch < kMixChannels; ++ch)
        if (!Mix_Playing(ch) && !Mix_Paused(ch))
            return ch;
    return -1;
}

uint32_t SoundManager::PlayEffect(const std::string& id, int gender, bool fromMusicList)
{
    if (!audioOpen_)
        return 0;
    Mix_Chunk* chunk = PickSample(id, gender, fromMusicList);
    if (!chunk)
        return 0;
    int ch = FreeChannelFor(chunk);
    if (ch < 0)
        return 0;
    // Volume is set per channel at play time, so SetEffectVolume affects only effects started
    // afterwards.
    Mix_Volume(ch, ToMixVolume(effectVolume_));
    if (Mix_PlayChannel(ch, chunk, 0) < 0)
        return 0;
    if (!enabled_)
        Mix_Pause(ch); // output is off: it joins the paused ones
    return static_cast<uint32_t>(ch) + 1;
}

// Only one music channel is tracked: the previous one is halted and its handle dropped before the
// pick, so a failed start leaves no music playing and GetMusicChannel at 0.
uint32_t SoundManager::PlayMusic(const std::string& id, int gender, bool fromMusicList)
{
    if (!audioOpen_)
        return 0;
    StopMusic();
    musicChannel_ = 0;
    Mix_Chunk* chunk = PickSample(id, gender, fromMusicList);
    if (!chunk)
        return 0;
    int ch = FreeChannelFor(chunk);
    if (ch < 0)
        return 0;
    Mix_Volume(ch, ToMixVolume(musicVolume_));
    // A loop count of -1 repeats the recording until it is halted.
    if (Mix_PlayChannel(ch, chunk, -1) < 0)
        return 0;
    if (!enabled_)
        Mix_Pause(ch);
    musicChannel_ = static_cast<uint32_t>(ch) + 1;
    return musicChannel_;
}

// Halts the tracked channel but keeps its handle; PlayMusic clears it.
void SoundManager::StopMusic()
{
    if (musicChannel_ && audioOpen_)
        Mix_HaltChannel(static_cast<int>(musicChannel_) - 1);
}

// The new volume reaches the playing music at once, unlike effect volumes.
void SoundManager::SetMusicVolume(float volume)
{
    musicVolume_ = volume;
    if (musicChannel_ && audioOpen_)
        Mix_Volume(static_cast<int>(musicChannel_) - 1, ToMixVolume(volume));
}

void SoundManager::SetEffectVolume(float volume) { effectVolume_ = volume; }

// Pauses or resumes every channel; enabled_ is stored even with no output, so play calls made
// later still honour it.
void SoundManager::SetEnabled(bool enabled)
{
    if (audioOpen_) {
        if (enabled)
            Mix_Resume(-1);
        else
            Mix_Pause(-1);
    }
    enabled_ = enabled;
}
