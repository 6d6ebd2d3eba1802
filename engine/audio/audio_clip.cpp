#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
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

uint32_t Le32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Why a file that decoded is still short of its end, or empty when it is whole. The decoders
// play a cut file up to the cut without a word, so a damaged track would just end early.
std::string CutOff(const std::string& path)
{
    FileBytes file = ReadFile(path);
    const std::string& b = file.bytes;
    if (b.size() >= 8 && b.compare(0, 4, "RIFF") == 0) {
        uint64_t whole = uint64_t(Le32(b, 4)) + 8;
        if (whole > b.size())
            return "holds " + std::to_string(b.size()) + " of its " + std::to_string(whole) + " bytes";
        return {};
    }
    if (b.size() >= 4 && b.compare(0, 4, "OggS") == 0) {
        // Page by page: the last one must be whole and mark the end of the stream.
        size_t at = 0;
        bool ended = false;
        while (at < b.size()) {
            if (b.size() - at < 27 || b.compare(at, 4, "OggS") != 0) return "a page is cut short";
            size_t segments = uint8_t(b[at + 26]);
            if (b.size() - at < 27 + segments) return "a page is cut short";
            size_t body = 0;
            for (size_t i = 0; i < segments; ++i) body += uint8_t(b[at + 27 + i]);
            size_t next = at + 27 + segments + body;
            if (next > b.size()) return "a page is cut short";
            ended = (uint8_t(b[at + 5]) & 0x04) != 0;
            at = next;
        }
        return ended ? std::string{} : "no end of stream";
    }
    return {};
}

void NoteCutOff(const std::string& name, const std::string& path)
{
    std::string why = CutOff(path);
    if (!why.empty()) Log::Line("audio: \"" + name + "\" is cut off (" + why + "), it plays as far as it reads");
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
            Browser::Fetch("generated/" + name, file, [this, file](bool ok) {
                arriving = false;
                remote = false;   // fetched once: a track that cannot be had stays silent
                found = ok;
                if (ok) path = file;
            });
        }
        return nullptr;
    }
    if (music || !found || musicFailed || !AudioMixer::Available()) return music;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    // The stream keeps the file open and decodes as it plays.
    music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music) {
        musicFailed = true;
        Log::Line("audio: cannot decode \"" + name + "\" (" + Mix_GetError() + "), it plays as silence");
        return nullptr;
    }
    if (!cutChecked) NoteCutOff(name, path);
    cutChecked = true;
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
    if (!cutChecked) NoteCutOff(name, path);
    cutChecked = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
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
