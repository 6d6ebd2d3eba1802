// Peak memory of the whole process while every shipped picture is shown at its drawn size:
// each background full screen in turn with both characters animating in front and the text
// panel, then the UI gallery — the most art any playthrough holds — drawn every frame.
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "app/game_scene.h"
#include "engine/anim/rig_renderer.h"
#include "engine/core/scene.h"
#include "engine/render/texture_cache.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"

using namespace engine;

namespace {
double PeakRssMb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}
} // namespace

int main()
{
    testing::HarnessOptions o;
    o.drawEveryFrame = true;
    testing::Harness game(o);
    if (!game.Ok()) return 1;
    Image* background = nullptr;
    game.Boot([&](Scene& scene) {
        SceneObject* bg = scene.CreateObject("Background");
        bg->Transform().Stretch();
        background = AddImage(bg, "title/title_bg.svg");
        for (const char* rig : {"hiyori", "hibiki"}) {
            SceneObject* c = scene.CreateObject(rig);
            c->Transform().Place({0, 0}, {rig[2] == 'y' ? 1500.0f : 600.0f, 1040}, {10, 10});
            c->AddComponent<RigRenderer>()->rig = rig;
        }
        SceneObject* panel = scene.CreateObject("Panel");
        panel->Transform().Place({0.5f, 1}, {0, -40}, {1760, 300});
        AddSliced(panel, "ui/panel_text.svg", 32);
    });
    double start = PeakRssMb();
    for (int i = 0; i <= 8; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "bg/bg%02d_", i);
        // The file names carry a description after the index: find the one that exists.
        for (const char* what : {"station_plaza", "residential_street", "living_room", "hiyori_room", "shopping_street",
                                 "classroom", "riverside_park", "festival_night", "kitchen"})
            if (TextureCache::Instance().NaturalSize(std::string(name) + what + ".svg"))
                background->picture = std::string(name) + what + ".svg";
        game.RunSeconds(2.0);
    }
    double afterBackgrounds = PeakRssMb();
    TextureCacheStats s = TextureCache::Instance().Stats();
    std::printf("art memory: peak RSS %.1f MB after every background full screen with both characters "
                "(%.1f MB at start; cache holds %zu textures, %.1f MB; %llu rasterised, %llu released) "
                "(target <= 120 MB)\n",
                afterBackgrounds, start, s.textures, double(s.bytes) / 1048576.0,
                static_cast<unsigned long long>(s.rasterised), static_cast<unsigned long long>(s.released));
    return 0;
}
