/*
 * Lays out four full-screen pages under one root and shows one of them at a time. The picture
 * pages are filled from the art folders on disk, so a new .svg in them appears by itself, while
 * the clips and faces come from lists written here and must be extended by hand. The pages are all
 * built up front, and a pager component holds pointers to them and switches which one is active.
 * The pager needs its pages and its title label in place before it is first asked to show
 * anything.
 */
#include "app/game_scene.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/anim/rig_renderer.h"
#include "engine/core/scene.h"
#include "engine/platform/resources.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "game/palette.h"

using namespace engine;
using namespace game::palette;

// The art gallery: every shipped picture and both characters' clips, page by page, so an
// artist can look at all of it at 1920x1080 (`homestay --gallery`, or headless with
// tests/play/gallery.play). The "Next" button turns the page.
namespace {

// Returns names relative to the art folder, such as "ui/button.svg", the form AddImage takes.
// Subfolders are not searched.
std::vector<std::string> PicturesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(Resources::DataDir()) / "art" / folder;
    // With ec the iterator does not throw when the folder cannot be opened: it starts at its end,
    // and the list comes back empty.
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".svg") names.push_back(folder + "/" + entry.path().filename().string());
    // Directory order is unspecified, so sorting is what keeps the cells in the same places from
    // run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// One cell: the picture fitted into the cell with its file name under it.
void AddCell(SceneObject* page, const std::string& picture, Rect cell)
{
    SceneObject* o = page->AddChild(picture);
    o->Transform().TopLeft(cell.x, cell.y, cell.w, cell.h);
    AddImage(o, "", Color::Hex(0xFFFFFF, 120))->raycastTarget = false;
    SceneObject* pic = o->AddChild("Picture");
    // A picture whose size is not known is treated as being as large as the cell, so it still gets
    // a place on the page.
    Vec2 size = TextureCache::Instance().NaturalSize(picture).value_or(Vec2{cell.w, cell.h});
    // The 56 taken from the height is 8 above the picture, 40 for the caption, 4 below it and 4
    // between them. A 1920x1080 picture in a 458x318 cell gives min(442/1920, 262/1080), about
    // 0.23. The max with 1 prevents a division by zero.
    float fit = std::min((cell.w - 16) / std::max(1.0f, size.x), (cell.h - 56) / std::max(1.0f, size.y));
    // Pictures are shrunk to fit but never enlarged, so small ones show at their natural size.
    fit = std::min(fit, 1.0f);
    pic->Transform().Place({0.5f, 0}, {0, 8}, {size.x * fit, size.y * fit});
    AddImage(pic, picture)->raycastTarget = false;
    SceneObject* caption = o->AddChild("Caption");
    caption->Transform().Place({0.5f, 1}, {0, -4}, {cell.w, 40});
    std::string name = std::filesystem::path(picture).filename().string();
    AddLabel(caption, "Text", name, 22, kInk);
}

// Fills the page row by row; columns must be at least 1. Nothing here starts a further page, so 4
// columns with cells 330 high hold 12 pictures within a height of 1080.
SceneObject* AddGridPage(SceneObject* root, const char* name, const std::vector<std::string>& pictures, int columns,
                         float cellH)
{
    SceneObject* page = root->AddChild(name);
    page->Transform().Stretch();
    float cellW = (1920.0f - 40) / float(columns);
    for (size_t i = 0; i < pictures.size(); ++i) {
        // With 4 columns a cell is 470 wide, so picture 5 lands in column 1, row 1, at x 490 and y
        // 420. Rows start at 90 to clear the heading, which ends at 80.
        float x = 20 + float(i % size_t(columns)) * cellW;
        float y = 90 + float(i / size_t(columns)) * cellH;
        AddCell(page, pictures[i], {x + 6, y + 6, cellW - 12, cellH - 12});
    }
    return page;
}

// Gives each character one row with a column per clip. The 14 columns end at x 1848 with a caption
// reaching 1916, so a 15th clip would need a narrower step than 136.
SceneObject* AddCharacterPage(SceneObject* root)
{
    SceneObject* page = root->AddChild("Characters");
    page->Transform().Stretch();
    const char* clips[] = {"idle", "talk", "wave", "nod", "surprise", "happy", "laugh", "think", "sad", "pout", "comfort", "walk", "title", "start"};
    int n = 0;
    for (const char* rig : {"hiyori", "hibiki"}) {
        for (int c = 0; c < int(std::size(clips)); ++c, ++n) {
            SceneObject* o = page->AddChild(std::string(rig) + "_" + clips[c]);
            float x = 80 + float(c) * 136;
            // The third letter tells the rigs apart: "hiyori" has 'y' there and "hibiki" has 'b'.
            float y = rig[2] == 'y' ? 560 : 1010;
            o->Transform().Place({0, 0}, {x, y}, {10, 10});
            RigRenderer* r = o->AddComponent<RigRenderer>();
            r->rig = rig;
            r->clip = clips[c];
            r->scale = 0.4f;
            r->raycastTarget = false;
            // n runs on across both rows, which keeps the caption names distinct.
            SceneObject* caption = page->AddChild(std::string("Caption_") + std::to_string(n));
            caption->Transform().Place({0, 0}, {x - 68, y + 4}, {136, 30});
            AddLabel(caption, "Text", clips[c], 22, kInk);
        }
    }
    return page;
}

// Every face of both characters side by side, close up: each is a clip held at the moment its
// expression is fully on. A row shows heads only; the panel under it hides the bodies.
SceneObject* AddFacesPage(SceneObject* root)
{
    struct Face {
        const char* name;
        const char* clip;
        float at;
    };
    const Face faces[] = {{"neutral", "idle", 0.5f},  {"talk", "talk", 0.22f},  {"happy", "happy", 0.4f},
                          {"laugh", "laugh", 0.5f},   {"surprise", "surprise", 0.5f}, {"think", "think", 1.0f},
                          {"sad", "sad", 1.0f},       {"pout", "pout", 1.0f},    {"comfort", "comfort", 0.5f}};
    SceneObject* page = root->AddChild("Faces");
    page->Transform().Stretch();
    struct Row {
        const char* rig;
        float scale, headTop, rigHeight, panelTop;
    };
    // The rows must stay in this order: the first cover reaches from 420 to the bottom of the
    // screen, and the second row's heads, from 500 down, have to be drawn after it.
    for (Row row : {Row{"hiyori", 0.8f, 100, 900, 420}, Row{"hibiki", 1.08f, 500, 720, 800}}) {
        const float cellW = 1880.0f / float(std::size(faces));
        for (size_t i = 0; i < std::size(faces); ++i) {
            SceneObject* o = page->AddChild(std::string(row.rig) + "_face_" + faces[i].name);
            // The rig is placed by its feet, so its scaled height is added to the wanted head
            // position: 100 + 900 * 0.8 puts the first row's feet at 820.
            o->Transform().Place({0, 0}, {20 + cellW * (float(i) + 0.5f), row.headTop + row.rigHeight * row.scale}, {10, 10});
            RigRenderer* r = o->AddComponent<RigRenderer>();
            r->rig = row.rig;
            r->clip = faces[i].clip;
            r->holdAt = faces[i].at;
            r->scale = row.scale;
        }
        SceneObject* cover = page->AddChild(std::string("Cover_") + row.rig);
        cover->Transform().TopLeft(0, row.panelTop, 1920, 1080 - row.panelTop);
        AddImage(cover, "", kPaper)->raycastTarget = false;
        for (size_t i = 0; i < std::size(faces); ++i) {
            SceneObject* caption = page->AddChild(std::string("FaceCaption_") + row.rig + faces[i].name);
            caption->Transform().TopLeft(20 + cellW * float(i), row.panelTop + 2, cellW, 40);
            AddLabel(caption, "Text", faces[i].name, 28, kInk);
        }
    }
    return page;
}

// Holds plain pointers to pages that belong to the scene. Show needs at least one page, since it
// takes a remainder by their number, and a title that is set.
class GalleryPager : public Component {
public:
    std::vector<SceneObject*> pages;
    Label* title = nullptr;
    size_t shown = 0;
    void Show(size_t index)
    {
        // The remainder wraps past the end: with four pages, asking for 4 shows page 0 again.
        shown = index % pages.size();
        for (size_t i = 0; i < pages.size(); ++i) pages[i]->SetActive(i == shown);
        title->SetText("갤러리 " + std::to_string(shown + 1) + " / " + std::to_string(pages.size()) + "  —  " +
                       pages[shown]->Name());
    }
};

} // namespace

void BuildGalleryScene(Scene& scene)
{
    SceneObject* root = scene.CreateObject("Gallery");
    root->Transform().Stretch();
    AddImage(root, "", kPaper)->raycastTarget = false;

    GalleryPager* pager = root->AddComponent<GalleryPager>();
    std::vector<std::string> backgrounds = PicturesIn("bg");
    for (const std::string& t : PicturesIn("title")) backgrounds.push_back(t);
    pager->pages.push_back(AddGridPage(root, "Backgrounds", backgrounds, 4, 330));
    pager->pages.push_back(AddGridPage(root, "UI", PicturesIn("ui"), 8, 245));
    pager->pages.push_back(AddCharacterPage(root));
    pager->pages.push_back(AddFacesPage(root));

    // The heading and the button are siblings of the pages, not children, so they stay visible
    // when a page is switched off.
    SceneObject* heading = root->AddChild("Heading");
    heading->Transform().TopLeft(20, 10, 1500, 70);
    pager->title = AddLabel(heading, "Text", "", 40, kInk, TextAnchor::MiddleLeft);

    SceneObject* next = root->AddChild("Next");
    next->Transform().TopLeft(1660, 12, 240, 70);
    AddSliced(next, "ui/button.svg", 32);
    Button* b = next->AddComponent<Button>();
    SceneObject* face = next->AddChild("Face");
    face->Transform().Stretch(0, 0, 0, 8);
    AddLabel(face, "Text", "다음 ▶", 36, Color::White());
    // The current page is read at the click, not when the listener is added, so each press moves
    // on by one.
    b->onClick.AddListener([pager] { pager->Show(pager->shown + 1); });
    // The pages were all created active; this first call hides the others and fills in the empty
    // heading.
    pager->Show(0);
}
