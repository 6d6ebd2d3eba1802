// Draws the character rigs with the headless renderer in chosen clips at chosen times and
// writes PNGs, so the rigs can be looked at without a display.
//   rigshot OUT_DIR [--crop x,y,w,h,zoom] [clip:t1,t2,...]...
// Without shot arguments it shoots every clip of both characters at a few times. Each picture shows
// both characters side by side on a paper background with the stage baseline; sheet.png
// puts every shot of the run on one page (half size, labelled by position only).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/rig.h"
#include "engine/anim/rig_renderer.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

struct Shot {
    std::string clip;
    std::vector<float> times;
};

std::vector<float> Times(const std::string& list)
{
    std::vector<float> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::stof(item));
    return out;
}

// Writes a zoomed part of a saved shot beside it (faces and joints are small at full size).
void SaveCrop(const std::string& path, const std::vector<float>& crop)
{
    SDL_Surface* full = IMG_Load(path.c_str());
    if (!full) return;
    int zoom = int(crop[4]);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, int(crop[2]) * zoom, int(crop[3]) * zoom, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect src{int(crop[0]), int(crop[1]), int(crop[2]), int(crop[3])};
    SDL_BlitScaled(full, &src, out, nullptr);
    IMG_SavePNG(out, (path.substr(0, path.size() - 4) + "_crop.png").c_str());
    SDL_FreeSurface(out);
    SDL_FreeSurface(full);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: rigshot OUT_DIR [clip:t1,t2,...]...\n");
        return 2;
    }
    std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    std::vector<Shot> shots;
    std::vector<float> crop;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--crop" && i + 1 < argc) {
            crop = Times(argv[++i]);
            if (crop.size() != 5) crop.clear();
            continue;
        }
        size_t colon = arg.find(':');
        if (colon == std::string::npos) continue;
        shots.push_back({arg.substr(0, colon), Times(arg.substr(colon + 1))});
    }
    if (shots.empty()) {
        for (const char* c : {"idle", "walk", "talk", "wave", "nod", "surprise", "happy", "sad", "think", "title", "start"})
            shots.push_back({c, {0.0f, 0.25f, 0.5f, 1.0f}});
    }

    auto renderer = Renderer::Headless();
    if (!renderer) return 1;
    Scene scene;
    RigRenderer* riggers[2];
    {
        Scene::BuildScope build(scene);
        SceneObject* bg = scene.CreateObject("Paper");
        bg->Transform().TopLeft(0, 0, 1920, 1080);
        bg->AddComponent<Image>()->color = Color::Hex(0xFFF8EE);
        SceneObject* line = scene.CreateObject("Baseline");
        line->Transform().TopLeft(0, 1040, 1920, 2);
        line->AddComponent<Image>()->color = Color::Hex(0xC89B6D);
        const char* names[2] = {"hiyori", "hibiki"};
        const float xs[2] = {720, 1200};
        for (int i = 0; i < 2; ++i) {
            SceneObject* o = scene.CreateObject(names[i]);
            o->Transform().Place({0, 0}, {xs[i], 1040}, {10, 10});
            riggers[i] = o->AddComponent<RigRenderer>();
            riggers[i]->rig = names[i];
        }
    }
    // Contact sheet: the characters' area of each shot at half size, four to a row.
    const SDL_Rect area{480, 60, 960, 1000};
    const int cellW = area.w / 2, cellH = area.h / 2, columns = 4;
    size_t count = 0;
    for (const Shot& shot : shots) count += shot.times.size();
    int rows = int((count + columns - 1) / columns);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cellW * columns, cellH * std::max(rows, 1), 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 200, 200, 200, 255));
    int cell = 0;
    for (const Shot& shot : shots) {
        for (float t : shot.times) {
            for (RigRenderer* r : riggers) r->clip = shot.clip;
            Time::BeginFrame(t);
            renderer->Invalidate();
            renderer->DrawScene(scene);
            char name[128];
            std::snprintf(name, sizeof name, "%s_%05.2f.png", shot.clip.c_str(), t);
            renderer->SaveScreenshot((outDir / name).string());
            if (!crop.empty()) SaveCrop((outDir / name).string(), crop);
            if (SDL_Surface* shotPixels = IMG_Load((outDir / name).string().c_str())) {
                SDL_Rect dst{(cell % columns) * cellW + 2, (cell / columns) * cellH + 2, cellW - 4, cellH - 4};
                SDL_BlitScaled(shotPixels, &area, sheet, &dst);
                SDL_FreeSurface(shotPixels);
            }
            ++cell;
        }
    }
    IMG_SavePNG(sheet, (outDir / "sheet.png").string().c_str());
    SDL_FreeSurface(sheet);
    return 0;
}
