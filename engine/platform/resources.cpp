/*
 * Finds data files under two root folders and reads them whole, turning each failure into a log
 * line and an empty result. The roots sit in the current Context; DataDir works its folder out
 * once and keeps it, while GeneratedDir checks again on every call. Locate joins a relative name
 * to each root in turn, and Open, ReadText, ReadBytes and LoadTextAsset go through it. The reading
 * itself is ReadFile's, which logs nothing and hands the error text back for ReadData to log under
 * the data name.
 */
#include "engine/platform/resources.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/text/utf8.h"

namespace engine {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string& dir, std::string_view relative)
{
    // A slash goes in only where one is lacking, so "data" and "data/" both give "data/art/a.svg"
    // for "art/a.svg". An empty dir leaves the name relative.
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += relative;
    return path;
}

} // namespace

FileBytes ReadFile(const std::string& path)
{
    FileBytes out;
    SDL_RWops* rw = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        // An empty path was never opened and ends here as "not found", since stat fails on it too.
        out.error = IsFile(path) ? "cannot open (" + std::string(SDL_GetError()) + ")" : "not found";
        return out;
    }
    out.found = true;
    Sint64 size = SDL_RWsize(rw);
    // The size is only a hint for the allocation: the loop below reads until a read returns 0, so
    // a stream of unknown size (negative) is read in full as well.
    if (size > 0) out.bytes.reserve(size_t(size));
    char chunk[16384];
    for (;;) {
        size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
        if (n == 0) break;
        out.bytes.append(chunk, n);
    }
    if (size >= 0 && Sint64(out.bytes.size()) != size)
        out.error = "read " + std::to_string(out.bytes.size()) + " of " + std::to_string(size) + " bytes (" +
                    SDL_GetError() + ")";
    SDL_RWclose(rw);
    // A short read hands out no partial content, though found stays true: callers must test error,
    // not found.
    if (!out.error.empty()) out.bytes.clear();
    return out;
}

struct Resources::Roots {
    // dataDir caches what DataDir worked out; explicitDataDir, when set, wins over it.
    std::string explicitDataDir, dataDir, generatedDir;
};

Resources::Roots& Resources::R() { return Context::Current().Get<Roots>(); }

void Resources::SetDataDir(std::string dir)
{
    R().explicitDataDir = std::move(dir);
    // Without this, going back to the default order would return the folder cached earlier and not
    // read the environment again.
    R().dataDir.clear();
}

const std::string& Resources::DataDir()
{
    if (!R().explicitDataDir.empty()) return R().explicitDataDir;
    if (!R().dataDir.empty()) return R().dataDir;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("HOMESTAY_DATA"); env && *env) {
        R().dataDir = env;
        return R().dataDir;
    }
    // An installed game carries data/ beside its executable.
    if (char* base = SDL_GetBasePath()) {
        // SDL's base path ends with a separator, so the folder name is appended directly.
        std::string beside = std::string(base) + "data";
        SDL_free(base);
        if (IsFolder(beside)) {
            R().dataDir = beside;
            return R().dataDir;
        }
    }
    // Last resort, taken without checking that the folder exists; a wrong one shows up later as
    // files not found.
    R().dataDir = HOMESTAY_DATA_DIR;
    return R().dataDir;
}

void Resources::SetGeneratedDir(std::string dir) { R().generatedDir = std::move(dir); }

std::string Resources::GeneratedDir()
{
    if (!R().generatedDir.empty()) return R().generatedDir;
    // An installed game carries what the build generated inside its data folder.
    std::string inside = Join(DataDir(), "generated");
    if (IsFolder(inside)) return inside;
    return HOMESTAY_GENERATED_DIR;
}

std::string Resources::Locate(std::string_view relative)
{
    if (relative.empty()) return {};
    // The data folder comes first, so a hand-written file hides a generated one of the same
    // relative name.
    for (const std::string& root : {DataDir(), GeneratedDir()}) {
        std::string path = Join(root, relative);
        if (IsFile(path)) return path;
    }
    return {};
}

SDL_RWops* Resources::Open(std::string_view relative)
{
    std::string path = Locate(relative);
    if (path.empty()) {
        Log::Line("data/" + std::string(relative) + ": not found");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) Log::Line("data/" + std::string(relative) + ": cannot open (" + SDL_GetError() + ")");
    return rw;
}

namespace {
// The data file's bytes, or nullopt after one log line naming it.
std::optional<std::string> ReadData(std::string_view relative)
{
    std::string path = Resources::Locate(relative);
    // When Locate found nothing the path is empty, and ReadFile's "not found" becomes the logged
    // reason.
    FileBytes file = ReadFile(path);
    if (!file.error.empty()) {
        Log::Line("data/" + std::string(relative) + ": " + file.error);
        return std::nullopt;
    }
    return std::move(file.bytes);
}
} // namespace

std::optional<std::string> Resources::ReadText(std::string_view relative)
{
    std::optional<std::string> text = ReadData(relative);
    // Editors on some systems start UTF-8 files with a byte-order mark; no loader wants it.
    if (text && text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
    if (text) {
        // A file cut inside a character often still parses (a shorter list, a shorter line):
        // the broken bytes are the one trace of the damage, so they are named before any reader
        // sees the text. The text goes on as it is; drawing shows each bad byte as U+FFFD.
        const std::string_view t = *text;
        for (size_t at = 0; at < t.size();) {
            const size_t n = Utf8SequenceLength(t, at);
            if (n == 0) {
                const long line = 1 + std::count(t.begin(), t.begin() + long(at), '\n');
                Log::Line("data/" + std::string(relative) + ":" + std::to_string(line) +
                          ": not UTF-8 (the file is cut off or damaged); read as it is");
                // One log line per file is enough, so the scan ends at the first bad sequence.
                break;
            }
            at += n;
        }
    }
    return text;
}

std::optional<std::vector<uint8_t>> Resources::ReadBytes(std::string_view relative)
{
    std::optional<std::string> bytes = ReadData(relative);
    if (!bytes) return std::nullopt;
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

std::optional<std::string> Resources::LoadTextAsset(std::string_view name)
{
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos) {
        Log::Line("text asset \"" + std::string(name) + "\": refused, a name must not hold a path");
        return std::nullopt;
    }
    // Order is priority: a name present in both story and quiz gives the story one. Both roots are
    // tried for a folder before the next folder is looked at.
    static const char* const kFolders[] = {"story", "lessons", "quiz"};
    for (const char* folder : kFolders) {
        std::string relative = std::string(folder) + "/" + std::string(name) + ".txt";
        // Locate is quiet, so folders without the file leave no log line; only a miss in all of
        // them is reported below.
        if (!Locate(relative).empty()) return ReadText(relative);
    }
    Log::Line("text asset \"" + std::string(name) + "\": no " + std::string(name) +
              ".txt in data/story, data/lessons or data/quiz");
    return std::nullopt;
}

} // namespace engine
