#pragma once
// Files of the game's data by relative name ("story/001_Prologue.txt", "art/title.svg"), read
// through SDL_RWops so an Android APK's assets or a browser's file system can stand in later.
// Two roots are searched: the data folder (hand-written content) and the generated folder
// (assets built from it at build time: rendered music, effects, rasterised art).
//
// The data folder is, in this order: the one given to SetDataDir; else the environment variable
// HOMESTAY_DATA when set (tests set it); else `data/` beside the executable when it exists; else
// the source tree's data/ compiled in. The generated folder is the one given to SetGeneratedDir;
// else `generated/` inside the data folder when it exists (an installed game); else the build
// tree's compiled in. Every loader (text, pictures, rigs, sound) finds its files here. A missing file is one log line and an empty result, never
// a crash. Main thread, or any thread once the folders are set.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_RWops;   // SDL's stream; only engine code opens one

namespace engine {

// One whole file read by its full path: the one reader under every loader (data files,
// pictures, play files), so each reports a failure the same way. Any thread.
struct FileBytes {
    std::string bytes;
    bool found = false;   // the file could be opened
    std::string error;    // empty when read: "not found", "cannot open (…)", "read 3 of 9 bytes (…)"
};
FileBytes ReadFile(const std::string& path);

class Resources {
public:
    // An empty string goes back to the default order above (read again on the next DataDir()).
    static void SetDataDir(std::string dir);
    static const std::string& DataDir();
    // An empty string goes back to the default order above.
    static void SetGeneratedDir(std::string dir);
    static std::string GeneratedDir();

    // Full path of `relative` under the data folder, else under the generated folder; empty when
    // neither holds it. Quiet: callers that need the file log through Open or Read*.
    static std::string Locate(std::string_view relative);

    // Opens the file for reading (engine code only; close with SDL_RWclose). Null and one log
    // line "data/<relative>: not found" when it is missing.
    static SDL_RWops* Open(std::string_view relative);
    static std::optional<std::string> ReadText(std::string_view relative);
    static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view relative);

    // A text asset by name: "<name>.txt" in story/, lessons/, then quiz/. Names come from data,
    // so one with "/", "\" or ".." is refused (logged) to keep lookups inside the data folder.
    static std::optional<std::string> LoadTextAsset(std::string_view name);

private:
    struct Roots;   // this game's folders: a part of the current Context
    static Roots& R();
};

} // namespace engine
