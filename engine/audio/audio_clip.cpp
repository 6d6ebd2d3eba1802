/*
 * Turns sound names into clips kept per game Context, and decodes them only when a player asks.
 * Constructing a clip just resolves its path; Music or Chunk later opens the file in the form
 * wanted. Failed decodes are remembered in flags, so later calls return null without another
 * attempt or log line. Decoded data can be dropped and made again while the clip objects stay in
 * place.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/platform/browser.h"
#include "engine/platform/resources.h"

namespace engine {

namespace {

// This game's clips: a part of the current Context.
struct ClipCache {
    // The transparent std::less<> lets Load look up a string_view without building a string first.
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
};

std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Cache()
{
    return Context::Current().Get<ClipCache>().clips;
}

// A name that is already a full path is taken as it is (tests, tools).
std::string Locate(const std::string& name)
{
    if (!name.empty() && name[0] == '/') {
        // Opened only to prove the file can be read; an empty result means not found.
        SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
        if (!rw) return {};
        SDL_RWclose(rw);
        return name;
    }
    return Resources::Locate(name);
}

} // namespace

AudioClip::AudioClip(std::string n) : name(std::move(n))
{
    path = Locate(name);
    found = !path.empty();
    // rfind from position 0 matches only a prefix: "music/track14.ogg" passes, "sfx/se03.wav" does
    // not.
    if (!found && Browser::Active() && name.rfind("music/", 0) == 0) {
        remote = true;   // the page loads without music: each track comes when first played
        return;
    }
    if (!found) Log::Line("audio: cannot find \"" + name + "\", it plays as silence");
}

AudioClip::~AudioClip() { ReleaseDecoded(); }

AudioClip* AudioClip::Load(std::string_view name)
{
    auto& cache = Cache();
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(std::string(name), std::make_unique<AudioClip>(std::string(name))).first;
    return it->second.get();
}

_Mix_Music* AudioClip::Music()
{
    if (remote && !found) {
        if (!arriving) {
            arriving = true;
            std::string file = std::string(HOMESTAY_GENERATED_DIR) + "/" + name;
            // The callback writes through this, so the clip must outlive the fetch. Setting
            // arriving beforehand keeps repeated calls from starting a second one.
            Browser::Fetch("generated/" + name, file, [this, file](bool ok) {
                arriving = false;
                remote = false;   // fetched once: a track that cannot be had stays silent
                found = ok;
                if (ok) path = file;
            });
        }
        return nullptr;
    }
    // A closed mixer sets no failure flag, so a later call can still decode.
    if (music || !found || musicFailed || !AudioMixer::Available()) return music;
    // The 1 below hands rw to SDL_mixer, which closes it even when loading fails.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    // The stream keeps the file open and decodes as it plays.
    music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music) {
        musicFailed = true;
        Log::Line("audio: cannot decode \"" + name + "\" (" + Mix_GetError() + "), it plays as silence");
        return nullptr;
    }
    double seconds = Mix_MusicDuration(music);
    if (seconds > 0) length = seconds;
    return music;
}

Mix_Chunk* AudioClip::Chunk()
{
    if (chunk || !found || chunkFailed || !AudioMixer::Available()) return chunk;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        chunkFailed = true;
        Log::Line("audio: cannot decode \"" + name + "\" (" + Mix_GetError() + "), it plays as silence");
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Loading converts samples to the device's format, so its spec gives the length: 16-bit stereo
    // at 44100 Hz has 4-byte frames, and 176400 bytes last 1 second.
    if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0) {
        int frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
        length = static_cast<double>(chunk->alen) / (frameBytes * frequency);
    }
    return chunk;
}

void AudioClip::ReleaseDecoded()
{
    if (music) Mix_FreeMusic(music);
    if (chunk) Mix_FreeChunk(chunk);
    // Nulling both lets the next Music or Chunk call decode afresh and keeps the destructor from
    // freeing twice.
    music = nullptr;
    chunk = nullptr;
}

void AudioClip::ReleaseAllDecoded()
{
    for (auto& [name, clip] : Cache()) clip->ReleaseDecoded();
}

} // namespace engine
