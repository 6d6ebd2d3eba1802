#include "engine/services/achievements_screen.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace engine {

namespace {

constexpr Color kInk = Color::Hex(0x3B3340);
constexpr Color kInkSoft = Color::Hex(0x6E6470);
constexpr Color kRose = Color::Hex(0xD9587A);
constexpr Color kDim = Color::Hex(0x3B3340, 170);
constexpr Color kRowUnlocked = Color::White();
constexpr Color kRowLocked = Color::Hex(0xE6DDD8);   // tints the paper row a shade greyer
constexpr Color kLockedTile = Color::Hex(0xB9B1B6);
constexpr Color kLockedText = Color::Hex(0x8A8088);

// Dialog 1560x900 in the middle of the canvas; two columns of six rows fit.
constexpr float kPanelW = 1560, kPanelH = 900;
constexpr float kListX = 40, kListY = 130;
constexpr float kRowW = 720, kRowH = 112, kColumnPitch = 760, kRowPitch = 124;

// The game's UI skin under data/art/ (borders as its README lists them): the dialog frame with
// its 96 px title band, paper rows, the action button and a white tile that takes the icon's
// colour as a tint.
constexpr const char* kDialogPicture = "ui/dialog.svg";
constexpr const char* kRowPicture = "ui/panel_text.svg";
constexpr const char* kButtonPicture = "ui/button.svg";
constexpr const char* kButtonPressedPicture = "ui/button_pressed.svg";
constexpr const char* kTilePicture = "ui/cell_kana.svg";

void Slice(Image* image, const char* picture, float l, float t, float r, float b)
{
    image->picture = picture;
    image->type = Image::Type::Sliced;
    image->border[0] = l;
    image->border[1] = t;
    image->border[2] = r;
    image->border[3] = b;
}

Label* AddLabel(SceneObject* parent, const char* name, Rect r, int size, Color color, TextAnchor align)
{
    SceneObject* o = parent->AddChild(name);
    o->Transform().TopLeft(r.x, r.y, r.w, r.h);
    Label* l = o->AddComponent<Label>();
    l->fontSize = size;
    l->color = color;
    l->alignment = align;
    l->raycastTarget = false;
    return l;
}

Image* AddImage(SceneObject* parent, const char* name, Rect r, Color color, bool raycast = false)
{
    SceneObject* o = parent->AddChild(name);
    o->Transform().TopLeft(r.x, r.y, r.w, r.h);
    Image* i = o->AddComponent<Image>();
    i->color = color;
    i->raycastTarget = raycast;
    return i;
}

} // namespace

AchievementsScreen* AchievementsScreen::Create(Scene& scene, SceneObject* parent, std::string name)
{
    Scene::BuildScope build(scene);
    SceneObject* root = scene.CreateObject(std::move(name), parent);
    root->Transform().Stretch();
    AchievementsScreen* screen = root->AddComponent<AchievementsScreen>();

    // Full-screen dim: also the raycast target that keeps touches off the game below.
    SceneObject* dim = root->AddChild("Dim");
    dim->Transform().Stretch();
    Image* dimImage = dim->AddComponent<Image>();
    dimImage->color = kDim;

    // The dialog frame; the title, the count and the close button sit in its title band.
    SceneObject* panel = root->AddChild("Panel");
    panel->Transform().Place({0.5f, 0.5f}, {0, 0}, {kPanelW, kPanelH});
    Slice(panel->AddComponent<Image>(), kDialogPicture, 40, 100, 40, 40);

    Label* title = AddLabel(panel, "Title", {40, 12, 300, 72}, 52, kInk, TextAnchor::MiddleLeft);
    title->bold = true;
    title->SetText("업적");
    screen->summary = AddLabel(panel, "Summary", {192, 18, 500, 60}, 30, kInkSoft, TextAnchor::MiddleLeft);

    // A rose button on the band: the face drops 4 px in the pressed picture, the caption too.
    SceneObject* close = panel->AddChild("Close");
    close->Transform().TopLeft(kPanelW - 40 - 220, 10, 220, 76);
    Image* closeImage = close->AddComponent<Image>();
    Slice(closeImage, kButtonPicture, 32, 32, 32, 32);
    Button* closeButton = close->AddComponent<Button>();
    closeButton->transition = Transition::PictureSwap;
    closeButton->normalPicture = kButtonPicture;
    closeButton->pressedPicture = kButtonPressedPicture;
    Label* closeText = AddLabel(close, "Text", {0, 0, 220, 68}, 34, Color::White(), TextAnchor::MiddleCenter);
    closeButton->offsetTarget = &closeText->Object();
    closeText->bold = true;
    closeText->SetText("닫기");
    closeButton->onClick.AddListener([screen] { screen->Close(); });

    screen->list = panel->AddChild("List");
    screen->list->Transform().TopLeft(kListX, kListY, kPanelW - 2 * kListX, kPanelH - kListY - 30);

    root->SetActive(false);
    // Hidden objects are not woken, so the client learns of its view here, not in Awake.
    if (LocalGameServices* local = GameServices::Local()) local->SetView(screen);
    return screen;
}

AchievementsScreen::~AchievementsScreen()
{
    if (LocalGameServices* local = GameServices::Local(); local && local->View() == this) local->SetView(nullptr);
}

AchievementsScreen::Row& AchievementsScreen::RowAt(size_t index)
{
    while (rows.size() <= index) {
        size_t i = rows.size();
        Row row;
        std::string name = "Row" + std::to_string(i);
        float x = float(i % 2) * kColumnPitch, y = float(i / 2) * kRowPitch;
        row.background = AddImage(list, name.c_str(), {x, y, kRowW, kRowH}, kRowUnlocked);
        Slice(row.background, kRowPicture, 32, 32, 32, 32);
        row.object = &row.background->Object();
        row.icon = AddImage(row.object, "Icon", {14, 12, 88, 88}, kLockedTile);
        Slice(row.icon, kTilePicture, 24, 24, 24, 24);
        row.glyph = AddLabel(&row.icon->Object(), "Glyph", {0, 0, 88, 88}, 50, Color::White(), TextAnchor::MiddleCenter);
        row.glyph->bold = true;
        row.title = AddLabel(row.object, "Title", {122, 10, 330, 50}, 32, kInk, TextAnchor::MiddleLeft);
        row.title->bold = true;
        row.status = AddLabel(row.object, "Status", {454, 10, 250, 50}, 22, kRose, TextAnchor::MiddleRight);
        row.description = AddLabel(row.object, "Description", {122, 62, 584, 40}, 24, kInkSoft, TextAnchor::MiddleLeft);
        row.description->wrap = false;
        rows.push_back(row);
    }
    return rows[index];
}

void AchievementsScreen::ShowAchievements(const std::vector<Entry>& entries)
{
    // Built while the scene runs (a button press): wake the new rows at the end of this call.
    Scene::BuildScope build(GetScene());
    if (entries.size() > 12) Log::Line("AchievementsScreen: room for 12 achievements, " +
                                       std::to_string(entries.size()) + " given; the rest overflow");
    int unlocked = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        Row& row = RowAt(i);
        row.object->SetActive(true);
        bool done = e.state.completed;
        if (done) ++unlocked;
        row.background->color = done ? kRowUnlocked : kRowLocked;
        // An achievement's own picture once earned; otherwise the tile tinted, with its glyph.
        const bool ownPicture = done && !e.info.iconPicture.empty();
        if (ownPicture) {
            row.icon->picture = e.info.iconPicture;
            row.icon->type = Image::Type::Simple;
            row.icon->color = Color::White();
        } else {
            Slice(row.icon, kTilePicture, 24, 24, 24, 24);
            row.icon->color = done ? e.info.iconColor : kLockedTile;
        }
        row.glyph->Object().SetActive(!ownPicture);
        row.glyph->SetText(e.info.iconGlyph);
        row.title->SetText(e.info.title);
        row.title->color = done ? kInk : kLockedText;
        row.description->SetText(e.info.description);
        if (done) {
            std::string date = KoreanDate(e.state.unlockedDate);
            row.status->SetText(date.empty() ? "달성" : date + " 달성");
            row.status->color = kRose;
        } else {
            row.status->SetText("잠김");
            row.status->color = kLockedText;
        }
    }
    for (size_t i = entries.size(); i < rows.size(); ++i) rows[i].object->SetActive(false);
    summary->SetText("달성 " + std::to_string(unlocked) + " / " + std::to_string(entries.size()));

    SceneObject& self = Object();
    // Drawn after everything else, whatever order the scene was built in.
    if (SceneObject* parent = self.Parent()) self.SetSiblingIndex(parent->ChildCount() - 1);
    self.SetActive(true);
}

void AchievementsScreen::Close() { Object().SetActive(false); }

bool AchievementsScreen::IsOpen() const { return Object().ActiveInHierarchy(); }

std::string AchievementsScreen::KoreanDate(const std::string& isoDate)
{
    int year = 0, month = 0, day = 0;
    char tail = 0;
    if (isoDate.size() != 10 || std::sscanf(isoDate.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3)
        return "";
    if (year < 2000 || month < 1 || month > 12 || day < 1 || day > 31) return "";
    return std::to_string(year) + "년 " + std::to_string(month) + "월 " + std::to_string(day) + "일";
}

} // namespace engine
