#pragma once
// SVG rasters kept on disk between runs, so a start decodes its pictures instead of
// rasterising them again (a 1920x1080 background: about 300 ms to rasterise, a few ms to
// decode). A raster is filed under a hash of the SVG's bytes and the size it was made at:
// another data folder, or an edited picture, has other bytes and is rasterised anew. Files are
// lossless (QOI-coded pixels in the surface's own format, with a hash of them), written to a temporary name and
// renamed, so a run that stops mid-write leaves no half file; a file that does not read back
// whole counts as missing.
//
// The folder is kept bounded (Prune): a raster is "used" when it is read back (its file time is
// set then), rasters unused for a month go, then the least recently used until the rest fits.
// Only this cache's own files directly in the folder are ever removed: a raster's name, or a
// temporary of one that a stopped run left behind.
//
// Off (the default) until a folder is set: tests and headless runs always rasterise. The
// texture cache holds one; the window app gives it a folder before the first picture loads.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace engine {

class RasterCache {
public:
    // Where rasters are filed; empty turns the cache off.
    void SetDir(std::string dir);
    bool On() const { return !dir.empty(); }
    const std::string& Dir() const { return dir; }
    // Files a small note of the cache's own in the folder (made if missing): written whole under
    // a temporary name, then renamed over the old one. Quietly nothing when it cannot.
    static void WriteNote(const std::string& folder, const std::string& name, const std::string& text);
    // The folder a desktop game files them in: $XDG_CACHE_HOME/Homestay/rasters, or
    // ~/.cache/Homestay/rasters; empty when neither is known.
    static std::string DefaultDir();

    // The file for these SVG bytes rasterised at w x h ("" when off).
    std::string PathFor(std::string_view svg, int w, int h) const;
    bool Has(std::string_view svg, int w, int h) const;
    // The raster read back (the caller frees it), or null when there is none or it is damaged.
    SDL_Surface* Load(std::string_view svg, int w, int h) const;
    // What a coded raster holds, from its header.
    struct Info {
        uint32_t format = 0;
        int w = 0, h = 0;
        bool opaque = false;   // every pixel has alpha 255
    };
    // The raster's file as it is (to decode later with DecodeInto), checked whole; empty when
    // there is none or it is damaged.
    std::vector<uint8_t> LoadCoded(std::string_view svg, int w, int h, Info& info) const;
    // Files the raster; quietly does nothing when it cannot (a full disk only costs a raster).
    // Gives back the coded bytes (empty when off).
    std::vector<uint8_t> Store(std::string_view svg, int w, int h, SDL_Surface* surface) const;

    // What a Prune left: files removed, and the bytes of the rasters kept.
    struct Pruned {
        size_t removed = 0;
        uintmax_t keptBytes = 0;
    };
    static constexpr uintmax_t kKeepBytes = 64u << 20;
    static constexpr std::chrono::hours kKeepUnused{24 * 30};
    // Removes rasters unused for longer than maxUnused, then the least recently used until the
    // rest take at most maxBytes; and temporaries older than an hour. Safe beside other runs
    // using the folder (a raster removed under one is only rasterised again).
    Pruned Prune(uintmax_t maxBytes = kKeepBytes, std::chrono::seconds maxUnused = kKeepUnused) const;
    // Whether a file name is one this cache writes (a raster, or a temporary of one).
    static bool IsOwnName(std::string_view name, bool& temporary);

    // The coding itself: 4-byte pixels, rows `pitch` bytes apart.
    static std::vector<uint8_t> Encode(const uint8_t* pixels, int w, int h, int pitch, uint32_t format);
    static SDL_Surface* Decode(const std::vector<uint8_t>& bytes);
    static bool ReadInfo(const std::vector<uint8_t>& bytes, Info& info);
    // Decodes into w x h pixels of the header's format, rows `pitch` bytes apart; false when
    // the bytes are damaged (the pixels are then partly written).
    static bool DecodeInto(const std::vector<uint8_t>& bytes, uint8_t* pixels, int pitch);

private:
    std::string dir;
};

} // namespace engine
