#pragma once
// A sound by name ("music/track14.ogg", "sfx/se03.wav"), found through Resources: data/, then the
// generated folder of the build. Clips are cached for the whole run and owned by the cache:
// the pointer Load returns stays valid until exit, so components hold plain pointers.
// A clip decodes on first use and only in the form its player needs: the music source opens
// a stream (Mix_Music, nothing decoded ahead), an effect source decodes a short chunk
// (Mix_Chunk). A missing or undecodable file logs one line naming it and plays as silence; one
// that decodes but is cut short logs one line and plays up to the cut.
#include <string>
#include <string_view>

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    // The cached clip for this name; never null. A name that is already a full path is
    // used as it is (tests, tools). Logs once when the file cannot be found.
    static AudioClip* Load(std::string_view name);

    const std::string& Name() const { return name; }
    // False once the file was found missing or failed to decode: it plays as silence.
    bool Usable() const { return found && !musicFailed && !chunkFailed; }
    // True while the file is still on its way (a browser fetches music on first use).
    bool Arriving() const { return arriving; }
    // Seconds, once known from decoding; 0 while unknown.
    double Length() const { return length; }

    // Decoded forms for the mixer, null when silent (no device, missing, undecodable).
    _Mix_Music* Music();
    Mix_Chunk* Chunk();

    // Frees every clip's decoded data (the mixer is closing); names stay cached.
    static void ReleaseAllDecoded();

    explicit AudioClip(std::string name);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    void ReleaseDecoded();

    std::string name;
    std::string path;
    bool found = false;
    bool remote = false;     // on the site, not yet fetched (browser music)
    bool arriving = false;
    bool musicFailed = false;
    bool chunkFailed = false;
    bool cutChecked = false;   // the file's end was looked at once (logged when cut short)
    _Mix_Music* music = nullptr;
    Mix_Chunk* chunk = nullptr;
    double length = 0;
};

} // namespace engine
