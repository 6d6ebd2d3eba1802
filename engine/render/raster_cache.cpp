/*
 * Turns 4-byte-pixel surfaces into compact files named after the SVG's bytes and the raster's
 * size, and turns such files back into pixels. Store runs a surface through Encode and files the
 * result; LoadCoded checks a file's header and hash, and its bytes go to Decode now or to
 * DecodeInto later. Both decoders start with ReadInfo, so no pixel is written from a header it
 * rejects. Encode and DecodeInto step through the same state pixel by pixel and must change
 * together, as must PathFor and IsOwnName, which Prune relies on to pick out files. The one thing
 * kept between calls is the folder, so SetDir comes before any filing or loading.
 */
#include "engine/render/raster_cache.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>


namespace engine {

namespace {

constexpr char kMagic[4] = {'H', 'S', 'R', '2'};
// Magic, format, width, height, flags (1: every pixel opaque), a hash of the coded pixels.
constexpr size_t kHeader = 28;
constexpr uint32_t kOpaque = 1;
constexpr uint8_t kEnd[8] = {0, 0, 0, 0, 0, 0, 0, 1};
// ReadInfo turns down longer sides, so a decoded picture takes at most 8192 * 8192 * 4 bytes, 256
// MB.
constexpr int kMaxSide = 8192;

// QOI's operations: the same pixel again, one seen lately, a small or a luma-led change, or
// the channels in full.
constexpr uint8_t kIndex = 0x00, kDiff = 0x40, kLuma = 0x80, kRun = 0xc0, kRgb = 0xfe, kRgba = 0xff;
// The top two bits name the operation. kRgb and kRgba have the same top bits as kRun, so a decoder
// has to test for those two whole bytes first.
constexpr uint8_t kMask = 0xc0;

struct Px {
    uint8_t c[4];
    bool operator==(const Px& o) const { return std::memcmp(c, o.c, 4) == 0; }
};

// Where a colour is remembered; coder and decoder must agree on it. Opaque black gives 255 * 11 =
// 2805, and 2805 % 64 is slot 53.
int Slot(const Px& p) { return (p.c[0] * 3 + p.c[1] * 5 + p.c[2] * 7 + p.c[3] * 11) % 64; }

// Lowest byte first whatever the machine's own order; Get32 is the inverse.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Of the coded pixels after the header: a file damaged on disk reads as missing.
uint64_t CodedHash(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 1469598103934665603ull;
    size_t i = kHeader;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        // Copied rather than read through a cast pointer: the coded pixels start at byte 28, which
        // is not a multiple of 8.
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        // Multiplying carries changes only towards the high bits; this folds them back down so
        // they reach the low half too.
        h ^= h >> 31;
    }
    for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

// Names the files, so changing it makes every raster already on disk unfindable under its SVG.
uint64_t Fnv1a(std::string_view bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Appends to out. An empty file counts as read; ReadInfo is what then refuses it.
bool ReadAll(const std::string& path, std::vector<uint8_t>& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

void RasterCache::SetDir(std::string d) { dir = std::move(d); }

std::string RasterCache::DefaultDir()
{
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/Homestay/rasters";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/Homestay/rasters";
    return {};
}

std::string RasterCache::PathFor(std::string_view svg, int w, int h) const
{
    if (dir.empty()) return {};
    char name[64];
    // The SVG's length stands beside its hash, so two texts must match in both to share a file. A
    // 4096-byte SVG at 1920x1080 gets a name ending in -1000-1920x1080.hsr. The longest possible
    // name is 62 characters, which fits the buffer with its terminator.
    std::snprintf(name, sizeof name, "/%016llx-%zx-%dx%d.hsr", static_cast<unsigned long long>(Fnv1a(svg)),
                  svg.size(), w, h);
    return dir + name;
}

// Looks only at whether the file can be read, not at its contents: Load may still return null
// after a true here.
bool RasterCache::Has(std::string_view svg, int w, int h) const
{
    std::string path = PathFor(svg, w, h);
    return !path.empty() && access(path.c_str(), R_OK) == 0;
}

std::vector<uint8_t> RasterCache::LoadCoded(std::string_view svg, int w, int h, Info& info) const
{
    std::string path = PathFor(svg, w, h);
    std::vector<uint8_t> bytes;
    // The order matters: ReadInfo has made sure of at least 36 bytes before the hash is read at 20
    // (low half) and 24 (high half). The size is compared as well, since the name alone does not
    // prove what the file holds.
    if (path.empty() || !ReadAll(path, bytes) || !ReadInfo(bytes, info) || info.w != w || info.h != h ||
        Get32(bytes.data() + 20) != uint32_t(CodedHash(bytes)) ||
        Get32(bytes.data() + 24) != uint32_t(CodedHash(bytes) >> 32))
        return {};
    // Read back: used now (what Prune goes by; atime is often not kept).
    utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    return bytes;
}

SDL_Surface* RasterCache::Load(std::string_view svg, int w, int h) const
{
    Info info;
    std::vector<uint8_t> bytes = LoadCoded(svg, w, h, info);
    return bytes.empty() ? nullptr : Decode(bytes);
}

namespace {
bool AllOf(std::string_view s, bool (*ok)(char))
{
    return !s.empty() && std::all_of(s.begin(), s.end(), ok);
}
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool RasterCache::IsOwnName(std::string_view name, bool& temporary)
{
    // <16 hex>-<hex size>-<w>x<h>.hsr, then ".tmp-<pid>-<thread>" while being written.
    temporary = false;
    // Worked through: 0123456789abcdef-1000-1920x1080.hsr.tmp-42-7 splits into the stem before
    // .hsr and the tail .tmp-42-7, whose two ids are digits, so it is a temporary. In the stem the
    // dashes are at 16 and 21, leaving 1920x1080 as the size.
    size_t dot = name.find(".hsr");
    if (dot == std::string_view::npos) return false;
    std::string_view stem = name.substr(0, dot), tail = name.substr(dot + 4);
    if (!tail.empty()) {
        constexpr std::string_view kTmp = ".tmp-";
        if (tail.substr(0, kTmp.size()) != kTmp) return false;
        std::string_view ids = tail.substr(kTmp.size());
        size_t dash = ids.find('-');
        if (dash == std::string_view::npos || !AllOf(ids.substr(0, dash), IsDigit) ||
            !AllOf(ids.substr(dash + 1), IsDigit))
            return false;
        temporary = true;
    }
    size_t a = stem.find('-');
    size_t b = a == std::string_view::npos ? a : stem.find('-', a + 1);
    if (a != 16 || b == std::string_view::npos) return false;
    std::string_view size = stem.substr(b + 1);
    size_t x = size.find('x');
    return AllOf(stem.substr(0, a), IsHex) && AllOf(stem.substr(a + 1, b - a - 1), IsHex) &&
           x != std::string_view::npos && AllOf(size.substr(0, x), IsDigit) && AllOf(size.substr(x + 1), IsDigit);
}

RasterCache::Pruned RasterCache::Prune(uintmax_t maxBytes, std::chrono::seconds maxUnused) const
{
    namespace fs = std::filesystem;
    Pruned out;
    if (dir.empty()) return out;
    struct Kept {
        fs::path path;
        fs::file_time_type used;
        uintmax_t bytes;
    };
    std::vector<Kept> kept;
    const fs::file_time_type now = fs::file_time_type::clock::now();
    auto remove = [&](const fs::path& path) {
        std::error_code ec;
        // Counts only files this call really removed; one that another run deleted first adds
        // nothing.
        if (fs::remove(path, ec)) ++out.removed;
    };
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop just ends,
    // and what was gathered so far is still weighed below.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        bool temporary = false;
        if (!IsOwnName(it->path().filename().string(), temporary)) continue;
        // Never a link or a folder, even with our name: only files this cache wrote.
        std::error_code bad;
        if (!it->is_regular_file(bad) || it->is_symlink(bad)) continue;
        fs::file_time_type used = it->last_write_time(bad);
        if (bad) continue;
        if (temporary) {
            // The hour leaves alone a file that another process may still be writing. Younger
            // temporaries stay and are not counted in keptBytes.
            if (now - used > std::chrono::hours(1)) remove(it->path());   // its writer stopped
            continue;
        }
        if (now - used > maxUnused) {
            remove(it->path());
            continue;
        }
        uintmax_t bytes = it->file_size(bad);
        if (!bad) kept.push_back({it->path(), used, bytes});
    }
    // Newest first, so the budget goes to the rasters used last.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used > b.used; });
    bool full = false;   // from the first that does not fit on, every older one goes
    for (const Kept& k : kept) {
        // With maxBytes 100 and sizes 60, 50, 10 from the newest, 60 is kept, 50 would make 110
        // and goes, and the 10 goes too although it would fit. keptBytes ends at 60.
        full = full || out.keptBytes + k.bytes > maxBytes;
        if (full)
            remove(k.path);
        else
            out.keptBytes += k.bytes;
    }
    return out;
}

// The coded bytes come back even when the disk write fails, so the caller can still use them. The
// surface should measure w x h: Encode records its real size, and LoadCoded refuses a file whose
// header differs from the size asked for.
std::vector<uint8_t> RasterCache::Store(std::string_view svg, int w, int h, SDL_Surface* s) const
{
    std::string path = PathFor(svg, w, h);
    if (path.empty() || !s || s->format->BytesPerPixel != 4) return {};
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return {};
    std::vector<uint8_t> bytes =
        Encode(static_cast<const uint8_t*>(s->pixels), s->w, s->h, s->pitch, s->format->format);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A name of this process and thread: two workers, or two games, never share a half file.
    char tmp[64];
    // Must keep the form IsOwnName accepts, or Prune would never clear away what a stopped run
    // left.
    std::snprintf(tmp, sizeof tmp, ".tmp-%d-%lu", int(getpid()), static_cast<unsigned long>(SDL_ThreadID()));
    std::string part = path + tmp;
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return bytes;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out what is still buffered, so its failure is a failed write too. It stands
    // first in the condition so that the file is closed even after a short fwrite.
    ok = std::fclose(f) == 0 && ok;
    // The temporary lies in the same folder, so the rename swaps the whole file in at once and a
    // reader never meets a partial one.
    if (ok) std::filesystem::rename(part, path, ec);
    if (!ok || ec) std::filesystem::remove(part, ec);
    return bytes;
}

void RasterCache::WriteNote(const std::string& folder, const std::string& name, const std::string& text)
{
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // One temporary name: a run stopped mid-write leaves one file that the next write reuses.
    std::string path = folder + "/" + name, part = path + ".tmp";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::filesystem::rename(part, path, ec);
    if (!ok || ec) std::filesystem::remove(part, ec);
}

// Walks the pixels row by row and writes the first form that fits: a run, a slot of seen, a small
// change, a luma change, then the channels in full. Padding at the row ends is skipped through
// pitch and never coded.
std::vector<uint8_t> RasterCache::Encode(const uint8_t* pixels, int w, int h, int pitch, uint32_t format)
{
    std::vector<uint8_t> out;
    out.reserve(kHeader + size_t(w) * size_t(h) / 4 + sizeof kEnd);
    out.insert(out.end(), kMagic, kMagic + 4);
    Put32(out, format);
    Put32(out, uint32_t(w));
    Put32(out, uint32_t(h));
    // ANDing keeps 255 only if every alpha is 255; a single 254 clears the lowest bit for good.
    uint8_t alpha = 255;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) alpha &= pixels[size_t(y) * size_t(pitch) + size_t(x) * 4 + 3];
    // RGBA32 keeps alpha in its fourth byte; other formats are not called opaque.
    Put32(out, format == SDL_PIXELFORMAT_RGBA32 && alpha == 255 ? kOpaque : 0);
    Put32(out, 0);   // the hash, once the pixels are coded
    Put32(out, 0);
    Px seen[64] = {};
    // DecodeInto must start from the same pixel and the same zeroed slots. A picture that begins
    // with opaque black therefore begins with a run.
    Px prev{{0, 0, 0, 255}};
    int run = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < w; ++x) {
            Px px;
            std::memcpy(px.c, row + size_t(x) * 4, 4);
            if (px == prev) {
                // Runs stop at 62, written as 0xc0 | 61 = 0xfd. One more would give 0xfe, which is
                // kRgb.
                if (++run == 62) {
                    out.push_back(uint8_t(kRun | (run - 1)));
                    run = 0;
                }
                continue;
            }
            // The pending run goes out before this pixel's own bytes, or the pixels would decode
            // out of order.
            if (run > 0) {
                out.push_back(uint8_t(kRun | (run - 1)));
                run = 0;
            }
            int slot = Slot(px);
            if (seen[slot] == px) {
                out.push_back(uint8_t(kIndex | slot));
            } else {
                seen[slot] = px;
                if (px.c[3] == prev.c[3]) {
                    // The int8_t cast makes differences wrap: from 0 to 255 is -1, a small change,
                    // and the decoder's byte arithmetic wraps back to 255.
                    int dr = int8_t(px.c[0] - prev.c[0]), dg = int8_t(px.c[1] - prev.c[1]),
                        db = int8_t(px.c[2] - prev.c[2]);
                    int rg = dr - dg, bg = db - dg;
                    if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                        // Each change is stored plus 2, in two bits. Changes of -1, 0, 1 become 1,
                        // 2, 3, and the byte is 0x5b.
                        out.push_back(uint8_t(kDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
                    } else if (dg >= -32 && dg <= 31 && rg >= -8 && rg <= 7 && bg >= -8 && bg <= 7) {
                        // Red and blue are stored relative to green's change. For changes of 10,
                        // 8, 5 the differences are 2 and -3, giving the bytes 0xa8 and 0xa5.
                        out.push_back(uint8_t(kLuma | (dg + 32)));
                        out.push_back(uint8_t((rg + 8) << 4 | (bg + 8)));
                    } else {
                        out.insert(out.end(), {kRgb, px.c[0], px.c[1], px.c[2]});
                    }
                } else {
                    out.insert(out.end(), {kRgba, px.c[0], px.c[1], px.c[2], px.c[3]});
                }
            }
            prev = px;
        }
    }
    // A picture ending in repeated pixels still has its last run waiting here; without it
    // DecodeInto would run out of bytes.
    if (run > 0) out.push_back(uint8_t(kRun | (run - 1)));
    out.insert(out.end(), kEnd, kEnd + sizeof kEnd);
    // CodedHash starts after the header, so the zeros standing in for the hash do not affect it.
    // It does cover the end marker.
    const uint64_t hash = CodedHash(out);
    for (int i = 0; i < 8; ++i) out[20 + size_t(i)] = uint8_t(hash >> (8 * i));
    return out;
}

// Checks the header against the file's length but not the hash, which LoadCoded compares. info may
// be filled in even when this returns false. A 1920x1080 raster has 2073600 pixels, so it needs at
// least 32400 coded bytes.
bool RasterCache::ReadInfo(const std::vector<uint8_t>& bytes, Info& info)
{
    if (bytes.size() < kHeader + sizeof kEnd || std::memcmp(bytes.data(), kMagic, 4) != 0) return false;
    if (std::memcmp(bytes.data() + bytes.size() - sizeof kEnd, kEnd, sizeof kEnd) != 0) return false;
    info.format = Get32(bytes.data() + 4);
    info.w = int(Get32(bytes.data() + 8));
    info.h = int(Get32(bytes.data() + 12));
    info.opaque = (Get32(bytes.data() + 16) & kOpaque) != 0;
    if (info.w <= 0 || info.h <= 0 || info.w > kMaxSide || info.h > kMaxSide || SDL_BYTESPERPIXEL(info.format) != 4 ||
        SDL_BITSPERPIXEL(info.format) != 32)
        return false;
    // One byte of data stands for at most 64 pixels (a run): a header claiming more than the
    // bytes could hold is damage, found before a surface that size is made.
    return (bytes.size() - kHeader - sizeof kEnd) * 64 >= size_t(info.w) * size_t(info.h);
}

SDL_Surface* RasterCache::Decode(const std::vector<uint8_t>& bytes)
{
    Info info;
    if (!ReadInfo(bytes, info)) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, info.w, info.h, 32, info.format);
    if (!s) return nullptr;
    // The rows are written four bytes a pixel: a format whose rows come out shorter is damage.
    if (s->format->BytesPerPixel != 4 || s->pitch < info.w * 4 ||
        !DecodeInto(bytes, static_cast<uint8_t*>(s->pixels), s->pitch)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// Undoes Encode one pixel at a time, holding the current colour, the slots and the rest of a run.
// The caller's buffer must have room for the header's height times pitch bytes; only pitch is
// checked here.
bool RasterCache::DecodeInto(const std::vector<uint8_t>& bytes, uint8_t* pixels, int pitch)
{
    Info info;
    if (!ReadInfo(bytes, info) || pitch < info.w * 4) return false;
    const int w = info.w, h = info.h;
    const uint8_t* p = bytes.data() + kHeader;
    const uint8_t* end = bytes.data() + bytes.size() - sizeof kEnd;
    Px seen[64] = {};
    Px px{{0, 0, 0, 255}};
    int run = 0;
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        uint8_t* row = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < w; ++x) {
            // The byte that starts a run paints one pixel itself, so run counts the ones after it:
            // 0xfd stores 61 and yields 62 pixels.
            if (run > 0) {
                --run;
            } else {
                if (p >= end) {
                    ok = false;
                    break;
                }
                uint8_t op = *p++;
                // Bytes that must follow the operation, checked before any is read so that damaged
                // data cannot lead past the end.
                size_t need = op == kRgba ? 4 : op == kRgb ? 3 : (op & kMask) == kLuma ? 1 : 0;
                if (size_t(end - p) < need) {
                    ok = false;
                    break;
                }
                if (op == kRgba) {
                    std::memcpy(px.c, p, 4);
                    p += 4;
                } else if (op == kRgb) {
                    std::memcpy(px.c, p, 3);
                    p += 3;
                } else if ((op & kMask) == kIndex) {
                    // kIndex is zero in its top bits, so the byte is itself the slot, 0 to 63.
                    px = seen[op];
                } else if ((op & kMask) == kDiff) {
                    px.c[0] = uint8_t(px.c[0] + ((op >> 4) & 3) - 2);
                    px.c[1] = uint8_t(px.c[1] + ((op >> 2) & 3) - 2);
                    px.c[2] = uint8_t(px.c[2] + (op & 3) - 2);
                } else if ((op & kMask) == kLuma) {
                    // The bytes 0xa8 and 0xa5 give dg = 40 - 32 = 8, then red 8 + 10 - 8 = 10 and
                    // blue 8 + 5 - 8 = 5.
                    int dg = (op & 0x3f) - 32;
                    uint8_t b = *p++;
                    px.c[0] = uint8_t(px.c[0] + dg + ((b >> 4) & 0x0f) - 8);
                    px.c[1] = uint8_t(px.c[1] + dg);
                    px.c[2] = uint8_t(px.c[2] + dg + (b & 0x0f) - 8);
                } else {
                    run = op & 0x3f;
                }
                // Has to follow each operation, using the new colour, or later slot references
                // would pick up colours other than the coder's.
                seen[Slot(px)] = px;
            }
            std::memcpy(row + size_t(x) * 4, px.c, 4);
        }
    }
    // Bytes left over, or a run reaching past the last pixel, mean the data does not match the
    // header's size.
    return ok && p == end && run == 0;
}

} // namespace engine
