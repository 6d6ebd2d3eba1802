#include "engine/audio/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
// About 46 ms: a tap still sounds at once, and the mixer wakes half as often as at 1024 (each
// wake mixes and decodes a chunk of music, most of the CPU the game uses while it waits).
constexpr int kChunkFrames = 2048;
constexpr int kMinMixChannels = 8;

// The mixer's channels are the device's, one set per process: so is the record of who holds one.
std::vector<bool>& ChannelsInUse()
{
    static std::vector<bool> inUse;
    return inUse;
}

// The table never shrinks, so its size covers the highest channel ever handed out: 3 entries give
// 8, 9 entries give 9.
int MixChannelsWanted()
{
    return std::max<int>(kMinMixChannels, static_cast<int>(ChannelsInUse().size()));
}

} // namespace

bool AudioMixer::Open()
{
    if (available) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Line(std::string("audio: no output device (") + SDL_GetError() + "), playing silent");
        return false;
    }
    // WAV is built into SDL_mixer; OGG needs its decoder. Missing OGG only silences music.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Line(std::string("audio: no OGG decoder (") + Mix_GetError() + "), music will be silent");
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkFrames) != 0) {
        Log::Line(std::string("audio: no output device (") + Mix_GetError() + "), playing silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(MixChannelsWanted());
    available = true;
    return true;
}

void AudioMixer::Close()
{
    if (!available) return;
    // Playback is halted before the decoded data is released, since the mixer may still be reading
    // from it.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    // Decoded data belongs to the device format; it is decoded again after the next Open.
    AudioClip::ReleaseAllDecoded();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    available = false;
}

int AudioMixer::ReserveChannel()
{
    auto& inUse = ChannelsInUse();
    // The lowest free number is reused first: entries true, false, true give channel 1, and a full
    // table grows by one.
    auto it = std::find(inUse.begin(), inUse.end(), false);
    int channel = static_cast<int>(it - inUse.begin());
    if (it == inUse.end())
        inUse.push_back(true);
    else
        *it = true;
    // An argument of -1 only asks for the current count. While closed, nothing is grown here; Open
    // does it later from the table.
    if (available && channel >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(MixChannelsWanted());
    return channel;
}

void AudioMixer::ReleaseChannel(int channel)
{
    auto& inUse = ChannelsInUse();
    if (channel < 0 || channel >= static_cast<int>(inUse.size())) return;
    if (available) Mix_HaltChannel(channel);
    // The entry is marked free, not erased, because erasing would shift the numbers other sources
    // hold.
    inUse[channel] = false;
}

int AudioMixer::MusicVolume() { return available ? Mix_VolumeMusic(-1) : 0; }

int AudioMixer::ChannelVolume(int channel)
{
    // SDL_mixer reads channel -1 as all channels, so a source that has none yet must be turned
    // away here.
    if (!available || channel < 0 || channel >= Mix_AllocateChannels(-1)) return 0;
    return Mix_Volume(channel, -1);
}

bool AudioMixer::MusicPlaying() { return available && Mix_PlayingMusic() != 0; }

bool AudioMixer::MusicDecoding() { return MusicPlaying() && Mix_PausedMusic() == 0; }

bool AudioMixer::ChannelPlaying(int channel)
{
    if (!available || channel < 0 || channel >= Mix_AllocateChannels(-1)) return false;
    return Mix_Playing(channel) != 0;
}

double AudioMixer::MusicPosition()
{
    if (!available || !Mix_PlayingMusic()) return -1;
    return Mix_GetMusicPosition(nullptr);
}

double AudioMixer::MusicDuration()
{
    if (!available || !Mix_PlayingMusic()) return -1;
    return Mix_MusicDuration(nullptr);
}

} // namespace engine
