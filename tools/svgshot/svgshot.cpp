// svgshot: rasterises SVG files with IMG_LoadSizedSVG_RW, the loader the game draws with, so a
// PNG made here is exactly what a player sees.
//   svgshot IN.svg OUT.png [W H]          one picture (natural size when W H are missing)
//   svgshot --sheet OUT.png W H file...   a contact sheet of W x H cells, each over a checkerboard
//   svgshot --icon IN.svg OUT.png SIZE    a SIZE x SIZE icon: the picture fitted and centred on clear
// Each rasterisation's time is printed, so slow art shows up before it reaches the game.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Raster {
    SDL_Surface* surface = nullptr;
    double ms = 0;
};

// w, h of 0 rasterise at the file's own size; otherwise the picture fits inside w x h.
Raster Rasterise(const char* path, int w, int h)
{
    Raster out;
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (!rw) {
        std::fprintf(stderr, "svgshot: %s: %s\n", path, SDL_GetError());
        return out;
    }
    Uint64 start = SDL_GetPerformanceCounter();
    out.surface = IMG_LoadSizedSVG_RW(rw, w, h);
    out.ms = double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency());
    SDL_RWclose(rw);
    if (!out.surface) std::fprintf(stderr, "svgshot: %s: %s\n", path, SDL_GetError());
    return out;
}

void FillCheckerboard(SDL_Surface* target, SDL_Rect area, int square)
{
    Uint32 light = SDL_MapRGBA(target->format, 236, 236, 236, 255);
    Uint32 dark = SDL_MapRGBA(target->format, 190, 190, 190, 255);
    for (int y = 0; y < area.h; y += square)
        for (int x = 0; x < area.w; x += square) {
            SDL_Rect cell{area.x + x, area.y + y, std::min(square, area.w - x), std::min(square, area.h - y)};
            SDL_FillRect(target, &cell, ((x / square + y / square) % 2) ? dark : light);
        }
}

int Single(int argc, char** argv)
{
    int w = argc >= 5 ? std::atoi(argv[3]) : 0;
    int h = argc >= 5 ? std::atoi(argv[4]) : 0;
    Raster r = Rasterise(argv[1], w, h);
    if (!r.surface) return 1;
    std::printf("%s: %dx%d in %.1f ms\n", argv[1], r.surface->w, r.surface->h, r.ms);
    int rc = IMG_SavePNG(r.surface, argv[2]) == 0 ? 0 : 1;
    if (rc) std::fprintf(stderr, "svgshot: %s: %s\n", argv[2], SDL_GetError());
    SDL_FreeSurface(r.surface);
    return rc;
}

int Sheet(int argc, char** argv)
{
    if (argc < 6) return 2;
    const char* outPath = argv[2];
    int cellW = std::atoi(argv[3]), cellH = std::atoi(argv[4]);
    std::vector<const char*> files(argv + 5, argv + argc);
    if (cellW <= 0 || cellH <= 0) {
        std::fprintf(stderr, "svgshot: cell size must be positive\n");
        return 2;
    }
    const int gap = 12;
    int n = int(files.size());
    int columns = std::max(1, int(std::ceil(std::sqrt(double(n) * cellH / cellW))));
    columns = std::min(columns, n);
    int rows = (n + columns - 1) / columns;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, columns * (cellW + gap) + gap,
                                                        rows * (cellH + gap) + gap, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) {
        std::fprintf(stderr, "svgshot: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 70, 64, 76, 255));
    int failures = 0;
    for (int i = 0; i < n; ++i) {
        SDL_Rect cell{gap + (i % columns) * (cellW + gap), gap + (i / columns) * (cellH + gap), cellW, cellH};
        FillCheckerboard(sheet, cell, 12);
        Raster r = Rasterise(files[i], cellW, cellH);
        if (!r.surface) {
            ++failures;
            continue;
        }
        std::printf("%2d  %-48s %4dx%-4d %7.1f ms\n", i, files[i], r.surface->w, r.surface->h, r.ms);
        SDL_Rect at{cell.x + (cellW - r.surface->w) / 2, cell.y + (cellH - r.surface->h) / 2,
                    r.surface->w, r.surface->h};
        SDL_SetSurfaceBlendMode(r.surface, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(r.surface, nullptr, sheet, &at);
        SDL_FreeSurface(r.surface);
    }
    int rc = IMG_SavePNG(sheet, outPath) == 0 ? 0 : 1;
    if (rc) std::fprintf(stderr, "svgshot: %s: %s\n", outPath, SDL_GetError());
    SDL_FreeSurface(sheet);
    return rc || failures ? 1 : 0;
}

int Icon(int argc, char** argv)
{
    if (argc != 5) return 2;
    int size = std::atoi(argv[4]);
    if (size <= 0) {
        std::fprintf(stderr, "svgshot: icon size must be positive\n");
        return 2;
    }
    Raster r = Rasterise(argv[2], size, size);
    if (!r.surface) return 1;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        std::fprintf(stderr, "svgshot: %s\n", SDL_GetError());
        SDL_FreeSurface(r.surface);
        return 1;
    }
    SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0, 0, 0, 0));
    SDL_Rect at{(size - r.surface->w) / 2, (size - r.surface->h) / 2, r.surface->w, r.surface->h};
    // A plain copy keeps the picture's own alpha; blending onto clear pixels would not.
    SDL_SetSurfaceBlendMode(r.surface, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(r.surface, nullptr, icon, &at);
    SDL_FreeSurface(r.surface);
    int rc = IMG_SavePNG(icon, argv[3]) == 0 ? 0 : 1;
    if (rc) std::fprintf(stderr, "svgshot: %s: %s\n", argv[3], SDL_GetError());
    SDL_FreeSurface(icon);
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--sheet") {
        int rc = Sheet(argc, argv);
        if (rc != 2) return rc;
    } else if (argc >= 2 && std::string(argv[1]) == "--icon") {
        int rc = Icon(argc, argv);
        if (rc != 2) return rc;
    } else if (argc == 3 || argc == 5) {
        return Single(argc, argv);
    }
    std::fprintf(stderr, "usage: svgshot IN.svg OUT.png [W H]\n"
                         "       svgshot --sheet OUT.png W H file...\n"
                         "       svgshot --icon IN.svg OUT.png SIZE\n");
    return 2;
}
