#include "engine/platform/prefs.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/platform/worker.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

namespace {

constexpr std::string_view kHeader = "homestay-prefs 1";
constexpr std::string_view kHeaderName = "homestay-prefs ";
constexpr std::string_view kFooter = "end ";

uint32_t Crc32(std::string_view bytes)
{
    static const auto table = [] {
        struct Table { uint32_t v[256]; } t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t.v[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table.v[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

const char kHex[] = "0123456789abcdef";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Spaces and control bytes are escaped so fields split on single spaces and a record is one
// line; bytes from 0x80 up are written as they are, so Korean and Japanese stay readable.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (unsigned char b : text) {
        switch (b) {
        case '\\': out += "\\\\"; break;
        case ' ': out += "\\s"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (b < 0x20 || b == 0x7F) {
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 0xF];
            } else {
                out += char(b);
            }
        }
    }
}

bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            if (i + 2 >= text.size()) return false;
            int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += char(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// The C library's float text follows the locale's decimal point; the file always uses '.'.
char LocaleRadix()
{
    const char* point = std::localeconv()->decimal_point;
    return (point && point[0]) ? point[0] : '.';
}

std::string FloatText(float value)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.9g", double(value));
    std::string text(buf);
    char radix = LocaleRadix();
    if (radix != '.')
        for (char& c : text)
            if (c == radix) c = '.';
    return text;
}

bool ParseFloat(std::string_view text, float& out)
{
    if (text.empty() || text.front() == ' ' || text.find('\0') != std::string_view::npos) return false;
    std::string copy(text);
    char radix = LocaleRadix();
    if (radix != '.')
        for (char& c : copy)
            if (c == '.') c = radix;
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
}

bool ParseInt(std::string_view text, int& out)
{
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// One record line without its newline: "<crc32> <type> <key> <value>".
bool ParseRecord(std::string_view line, std::string& key, PrefStore::Value& value, std::string& why)
{
    if (line.size() < 12 || line[8] != ' ') {
        why = "damaged record";
        return false;
    }
    uint32_t stored = 0;
    for (int i = 0; i < 8; ++i) {
        int d = HexDigit(line[size_t(i)]);
        if (d < 0) {
            why = "damaged record";
            return false;
        }
        stored = stored << 4 | uint32_t(d);
    }
    std::string_view body = line.substr(9);
    if (Crc32(body) != stored) {
        why = "bad checksum";
        return false;
    }
    char type = body[0];
    size_t keyEnd = body.find(' ', 2);
    if (body[1] != ' ' || keyEnd == std::string_view::npos) {
        why = "damaged record";
        return false;
    }
    std::string text;
    if (!Unescape(body.substr(2, keyEnd - 2), key) || !Unescape(body.substr(keyEnd + 1), text)) {
        why = "bad escape";
        return false;
    }
    switch (type) {
    case 'i': {
        int v = 0;
        if (!ParseInt(text, v)) break;
        value = v;
        return true;
    }
    case 'f': {
        float v = 0;
        if (!ParseFloat(text, v)) break;
        value = v;
        return true;
    }
    case 's': value = std::move(text); return true;
    default: why = "unknown record type"; return false;
    }
    why = "bad number";
    return false;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// In a browser the folder lives in memory over IndexedDB: a finished write is copied there at
// once, so a reload or a closed tab keeps it.
void SyncBrowserStorage()
{
#if defined(__EMSCRIPTEN__)
    EM_ASM({ Module.syncStoredFiles(); });
#endif
}

void Step()
{
    if (PrefStore::writeStepHook) PrefStore::writeStepHook();
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // Under crash injection one byte a call, so a kill can land after any byte.
        size_t chunk = PrefStore::writeStepHook ? 1 : bytes.size();
        Step();
        ssize_t n = ::write(fd, bytes.data(), chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

enum class ReadOutcome { Read, NotAFile, Failed };

// Reads the whole file. Something other than a regular file in its place is damage the store
// repairs; a file it cannot read (permission, I/O error) is Failed and must be left alone.
ReadOutcome ReadFile(const std::string& path, std::string& out, std::string& why)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return ReadOutcome::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        return ReadOutcome::NotAFile;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return ReadOutcome::Failed;
    }
    out.clear();
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return ReadOutcome::Failed;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return ReadOutcome::Read;
}

} // namespace

PrefStore::ParseResult PrefStore::Parse(std::string_view bytes)
{
    ParseResult r;
    auto damage = [&r](int line, std::string_view what) {
        ++r.badLines;
        if (r.firstBadLine == 0) {
            r.firstBadLine = line;
            r.problem = std::string(what);
        }
    };
    if (bytes.empty()) {
        damage(1, "empty file");
        return r;
    }

    int lineNo = 0;
    bool footerSeen = false;
    std::string key, why;
    while (!bytes.empty()) {
        ++lineNo;
        size_t eol = bytes.find('\n');
        bool complete = eol != std::string_view::npos;
        std::string_view line = bytes.substr(0, complete ? eol : bytes.size());
        bytes.remove_prefix(complete ? eol + 1 : bytes.size());
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);   // edited on Windows

        if (lineNo == 1) {
            if (line == kHeader) {
                if (!complete) damage(1, "truncated header");
                continue;
            }
            if (line.substr(0, kHeaderName.size()) == kHeaderName) {
                damage(1, "unknown file version");
                continue;
            }
            damage(1, "bad header");
            // No header at all: the line may still be a record worth keeping.
        }
        if (footerSeen) {
            damage(lineNo, "text after the end line");
            continue;
        }
        if (line.substr(0, kFooter.size()) == kFooter) {
            int count = -1;
            if (!ParseInt(line.substr(kFooter.size()), count) || count != r.recordLines)
                damage(lineNo, "record count does not match");
            else if (!complete)
                damage(lineNo, "truncated end line");
            footerSeen = true;
            continue;
        }
        ++r.recordLines;
        Value value;
        if (!ParseRecord(line, key, value, why)) {
            damage(lineNo, why);
            continue;
        }
        // A last record that checks but lost its newline is kept; the file still gets repaired.
        if (!complete) damage(lineNo, "truncated line");
        r.values.insert_or_assign(key, std::move(value));
    }
    if (!footerSeen) damage(lineNo + 1, "truncated (no end line)");
    return r;
}

std::string PrefStore::Serialize(const std::map<std::string, Value, std::less<>>& values)
{
    std::string out(kHeader);
    out += '\n';
    std::string body;
    for (const auto& [key, value] : values) {
        body.clear();
        body += value.index() == 0 ? 'i' : value.index() == 1 ? 'f' : 's';
        body += ' ';
        AppendEscaped(body, key);
        body += ' ';
        if (const int* i = std::get_if<int>(&value))
            body += std::to_string(*i);
        else if (const float* f = std::get_if<float>(&value))
            body += FloatText(*f);
        else
            AppendEscaped(body, std::get<std::string>(value));
        uint32_t crc = Crc32(body);
        for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(crc >> shift) & 0xF];
        out += ' ';
        out += body;
        out += '\n';
    }
    out += kFooter;
    out += std::to_string(values.size());
    out += '\n';
    return out;
}

// The file and what is queued for it. Shared with the write job on the worker pool, so a job that
// runs late (or a pool that drops it at exit) never touches a closed store.
struct PrefStore::Writer {
    std::string path;
    std::mutex mutex;
    std::condition_variable done;
    std::string pendingText;
    uint64_t queued = 0, written = 0;
    bool lastWriteOk = true;
    bool jobQueued = false;         // a write job is on the pool and will look at pendingText
    bool writing = false;           // someone is writing now
    bool lastWriteFailed = false;   // whoever holds `writing` (and Load, before any job)

    bool WriteText(const std::string& text);

    // Writes the newest queued text until nothing is pending, unless another thread is at it.
    // Changes queued during a write are coalesced into the next one. From the job, it also
    // hands the job slot back, so the next change queues a new job.
    void WritePending(bool fromJob)
    {
        std::unique_lock lock(mutex);
        while (queued != written && !writing) {
            writing = true;
            std::string text = std::move(pendingText);
            uint64_t generation = queued;
            lock.unlock();
            bool ok = WriteText(text);
            lock.lock();
            writing = false;
            written = generation;
            lastWriteOk = ok;
            done.notify_all();
        }
        if (fromJob) jobQueued = false;
    }
};

PrefStore::PrefStore(std::string path)
    : path(std::move(path)), writer(std::make_shared<Writer>())
{
    writer->path = this->path;
    if (!this->path.empty()) Load();
}

void PrefStore::Load()
{
    // A temp file left by a crash mid-write is never the real data: the rename did not happen.
    std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());

    if (!Exists(path)) {
        writer->WriteText(Serialize(values));
        return;
    }
    std::string bytes, why;
    ParseResult parsed;
    ReadOutcome outcome = ReadFile(path, bytes, why);
    if (outcome == ReadOutcome::Failed) {
        // Not damage: the player's progress is still in there. Touching the file now could
        // only lose it, so this session runs on defaults and never writes.
        fileUsable = false;
        Log::Line(path + ": cannot read preferences (" + why +
                  "); running on defaults, the file is left as it is and nothing is saved");
        return;
    }
    if (outcome == ReadOutcome::Read) {
        parsed = Parse(bytes);
        if (parsed.firstBadLine == 0) {
            values = std::move(parsed.values);
            return;
        }
    } else {
        parsed.firstBadLine = 0;
        parsed.problem = why;
    }
    values = std::move(parsed.values);

    std::string aside;
    for (int n = 1; n < 100000; ++n) {
        std::string candidate = path + ".damaged-" + std::to_string(n);
        if (!Exists(candidate)) {
            aside = candidate;
            break;
        }
    }
    std::string where = path;
    if (parsed.firstBadLine > 0) where += ":" + std::to_string(parsed.firstBadLine);
    std::string line = where + ": " + parsed.problem + ", " + std::to_string(values.size()) + " of " +
                       std::to_string(parsed.recordLines) + " keys kept";
    if (parsed.badLines > 1) line += " (" + std::to_string(parsed.badLines) + " damaged lines)";
    if (!aside.empty() && std::rename(path.c_str(), aside.c_str()) == 0)
        line += "; damaged file moved to " + aside;
    else
        line += "; could not move the damaged file aside (" + std::string(std::strerror(errno)) + ")";
    Log::Line(line);
    writer->WriteText(Serialize(values));
}

PrefStore::~PrefStore() { Flush(); }

void PrefStore::Queue()
{
    if (path.empty() || !fileUsable) return;
    std::string text = Serialize(values);   // a few microseconds for the game's few dozen keys
    bool startJob = false;
    {
        std::lock_guard lock(writer->mutex);
        writer->pendingText = std::move(text);
        ++writer->queued;
        startJob = !writer->jobQueued;
        writer->jobQueued = true;
    }
    if (startJob) Worker::RunInBackground([w = writer] { w->WritePending(true); });
}

bool PrefStore::Flush()
{
    // A write not yet started is done here rather than waited for: the job may sit behind
    // pictures being decoded, or never run on a pool that is stopping.
    writer->WritePending(false);
    std::unique_lock lock(writer->mutex);
    writer->done.wait(lock, [this] { return writer->queued == writer->written; });
    return writer->lastWriteOk && fileUsable;
}

bool PrefStore::Writer::WriteText(const std::string& text)
{
    if (path.empty()) return true;
    std::string tmp = path + ".tmp";
    const char* step = nullptr;
    Step();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        step = "create temp file";
    } else {
        if (!WriteAll(fd, text)) step = "write";
        else if (Step(), ::fsync(fd) != 0) step = "fsync";
        int savedErrno = errno;
        Step();
        if (::close(fd) != 0 && !step) step = "close";
        else errno = savedErrno;
        if (!step) Step();
        if (!step && std::rename(tmp.c_str(), path.c_str()) != 0) step = "rename";
    }
    if (step) {
        int savedErrno = errno;
        ::unlink(tmp.c_str());
        // One line per run of failures, so a full disk does not flood the log every frame.
        if (!lastWriteFailed)
            Log::Line(path + ": cannot save preferences (" + step + ": " + std::strerror(savedErrno) +
                      "); changes kept in memory only");
        lastWriteFailed = true;
        return false;
    }
    // The rename is durable only once the folder entry is on disk too.
    Step();
    int dirFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    Step();
    SyncBrowserStorage();
    lastWriteFailed = false;
    return true;
}

int PrefStore::GetInt(std::string_view key) const
{
    auto it = values.find(key);
    if (it == values.end()) return 0;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float PrefStore::GetFloat(std::string_view key) const
{
    auto it = values.find(key);
    if (it == values.end()) return 0.0f;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string PrefStore::GetString(std::string_view key) const
{
    auto it = values.find(key);
    if (it == values.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

bool PrefStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void PrefStore::Set(std::string_view key, Value value)
{
    auto it = values.find(key);
    if (it == values.end())
        values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    Queue();
}

void PrefStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PrefStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PrefStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PrefStore::DeleteKey(std::string_view key)
{
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    Queue();
}

struct Prefs::Slot {
    std::unique_ptr<PrefStore> store;
};

std::unique_ptr<PrefStore>& Prefs::Held() { return Context::Current().Get<Slot>().store; }

void Prefs::Open(std::string path) { Held() = std::make_unique<PrefStore>(std::move(path)); }

void Prefs::OpenDefault()
{
    char* folder = SDL_GetPrefPath("Homestay", "homestay");
    if (!folder) {
        Log::Line(std::string("no folder for preferences (") + SDL_GetError() +
                  "); settings last until the game closes");
        Held() = std::make_unique<PrefStore>(std::string());
        return;
    }
    std::string path = std::string(folder) + "prefs.txt";
    SDL_free(folder);
    Open(std::move(path));
}

PrefStore& Prefs::Store()
{
    if (!Held()) OpenDefault();
    return *Held();
}

void Prefs::Close() { Held().reset(); }

} // namespace engine
