#pragma once
// The game's persistent key-value store: ints, floats and strings under string keys, kept in one
// text file that is rewritten atomically after every change (temp file, fsync, rename, fsync of
// the folder), so a crash or power cut leaves either the old file or the new one. The rewrite is a
// job on the game's worker pool: a setter only queues the new text, changes made while a write is
// under way are coalesced into the next one, and Flush() (also run on close) waits for the disk.
//
// File layout (UTF-8 text, one record a line):
//   homestay-prefs 1
//   <crc32> <type> <key> <value>        type is i, f or s; crc32 (8 hex digits) covers the rest
//   ...
//   end <record count>
// Keys and values are escaped (\\ \s \n \r \t \xHH), so any byte string round-trips and a
// record never spans lines. Floats are written with 9 significant digits: they read back exactly.
//
// A damaged file (bad header, bad checksum, truncated, garbage, empty, a folder in its place)
// never stops the game: every record that still checks is kept, the damaged file is moved aside
// to `<path>.damaged-<n>` (never over an older one), one log line names the file, the first bad
// line and how many records were kept, and a clean file is written with what was kept.
// A file that exists but cannot be read (permission, I/O error) is not damage: it is left exactly
// as it is, one log line names it, and the store runs on defaults in memory for this session.
//
// PrefStore is owned by whoever opens it (the Prefs facade below for the game, tests for
// themselves) and is used from the main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PrefStore {
public:
    using Value = std::variant<int, float, std::string>;

    // What the parser made of a file's bytes (also the fuzz target's entry point).
    struct ParseResult {
        std::map<std::string, Value, std::less<>> values;
        int recordLines = 0;     // lines that were (or looked like) records, kept or not
        int firstBadLine = 0;    // 1-based; 0 when the file is clean
        std::string problem;     // what was wrong at firstBadLine
        int badLines = 0;        // every damaged line, header and footer included
    };
    static ParseResult Parse(std::string_view bytes);
    // The file's text for these values; Parse(Serialize(v)) gives v back with no damage.
    static std::string Serialize(const std::map<std::string, Value, std::less<>>& values);

    // Opens the file at `path`, repairing it if damaged, or creates it. An empty path gives a
    // store that lives in memory only (used when the platform has no place for files).
    explicit PrefStore(std::string path);
    ~PrefStore();   // flushes
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A missing key, or a key holding another type, reads 0 / 0.0f / "".
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;

    // Each setter stores the value and queues a rewrite of the file; it never waits on the disk.
    // If the file cannot be written the value is still kept in memory and one log line names
    // the file.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    // Waits until every change made so far is on disk (or its write failed); true when the
    // file holds them. Run before the app may be stopped without warning (background, quit).
    bool Flush();

    const std::string& Path() const { return path; }

    // Crash injection (tests only): called before every step of a file write (create, each
    // byte, fsync, close, rename, folder fsync); while set, bytes are written one at a time.
    // Static: it watches every store's writes, one a test makes by hand (no game) included.
    static inline void (*writeStepHook)() = nullptr;

private:
    void Set(std::string_view key, Value value);
    void Load();
    void Queue();

    struct Writer;

    std::string path;
    std::map<std::string, Value, std::less<>> values;   // main thread only
    bool fileUsable = true;                             // false after a read error: never written
    std::shared_ptr<Writer> writer;
};

// The store game code uses, the way a Unity game uses PlayerPrefs. Store() opens the default
// file (under SDL_GetPrefPath) on first use; Open() picks another file (tests, tools).
class Prefs {
public:
    static void Open(std::string path);
    // `<SDL_GetPrefPath("Homestay", "homestay")>prefs.txt`; in memory only (logged) when the
    // platform gives no pref path.
    static void OpenDefault();
    static PrefStore& Store();
    static void Flush() { if (Held()) Held()->Flush(); }
    static void Close();

    static int GetInt(std::string_view key) { return Store().GetInt(key); }
    static float GetFloat(std::string_view key) { return Store().GetFloat(key); }
    static std::string GetString(std::string_view key) { return Store().GetString(key); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }

private:
    struct Slot;   // this game's store: a part of the current Context
    static std::unique_ptr<PrefStore>& Held();
};

} // namespace engine
