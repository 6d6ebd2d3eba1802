/*
 * Builds and fills a modal list of achievements with a count of the unlocked ones. Create makes
 * the whole object tree once, leaves it hidden and registers the screen as the view of the local
 * game services, if there are any. ShowAchievements then fills one row per entry, creating rows on
 * demand through RowAt and reusing them on later calls, and finally raises and activates the root
 * object. Close only hides that object, so rows and labels stay for the next showing; the
 * destructor withdraws the registration.
 */
#include "engine/platform/achievements_screen.h"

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
constexpr Color kBorder = Color::Hex(0x8C8290);
constexpr Color kPaper = Color::Hex(0xFFF8EE, 245);
constexpr Color kRose = Color::Hex(0xD9587A);
constexpr Color kDim = Color::Hex(0x3B3340, 170);
constexpr Color kRowUnlocked = Color::Hex(0xFFFFFF);
constexpr Color kRowLocked = Color::Hex(0xEFE8E2);
constexpr Color kLockedTile = Color::Hex(0xB9B1B6);
constexpr Color kLockedText = Color::Hex(0x8A8088);

// Dialog 1560x900 in the middle of the canvas; two columns of six rows fit.
constexpr float kPanelW = 1560, kPanelH = 900;
constexpr float kListX = 40, kListY = 130;
// The pitches are row size plus gap: 720 + 40 across, 112 + 12 down. Two columns span 760 + 720 =
// 1480, exactly the list's width (1560 - 2 * 40), and six rows span 5 * 124 + 112 = 732 of its 740
// height. Change these together with the panel size and the limit of 12 in ShowAchievements.
constexpr float kRowW = 720, kRowH = 112, kColumnPitch = 760, kRowPitch = 124;

// Places the label by its top left corner, relative to the parent. It is no raycast target, so
// text lying over a button, such as the one on Close, does not take the touch meant for it.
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

// Takes no touches unless asked to, as the pictures made here are decoration.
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

    // Border colour behind, paper face inset 3 px.
    SceneObject* panel = root->AddChild("Panel");
    panel->Transform().Place({0.5f, 0.5f}, {0, 0}, {kPanelW, kPanelH});
    Image* border = panel->AddComponent<Image>();
    border->color = kBorder;
    SceneObject* face = panel->AddChild("Face");
    face->Transform().Stretch(3, 3, 3, 3);
    face->AddComponent<Image>()->color = kPaper;

    Label* title = AddLabel(panel, "Title", {40, 26, 300, 72}, 52, kInk, TextAnchor::MiddleLeft);
    title->bold = true;
    title->SetText("업적");
    // Kept in a member because ShowAchievements rewrites the text on each showing.
    screen->summary = AddLabel(panel, "Summary", {192, 34, 500, 60}, 30, kInkSoft, TextAnchor::MiddleLeft);

    SceneObject* close = panel->AddChild("Close");
    close->Transform().TopLeft(kPanelW - 40 - 200, 26, 200, 72);
    close->AddComponent<Image>()->color = kRose;
    Button* closeButton = close->AddComponent<Button>();
    closeButton->pressedOffset = 4;
    Label* closeText = AddLabel(close, "Text", {0, 0, 200, 72}, 34, Color::White(), TextAnchor::MiddleCenter);
    closeText->bold = true;
    closeText->SetText("닫기");
    // Captures the bare pointer: the button sits below the screen's own object, so it belongs to
    // the same tree as the component it calls.
    closeButton->onClick.AddListener([screen] { screen->Close(); });

    AddImage(panel, "Rule", {kListX, 114, kPanelW - 2 * kListX, 3}, Color::Hex(0xD8CFCB));

    screen->list = panel->AddChild("List");
    screen->list->Transform().TopLeft(kListX, kListY, kPanelW - 2 * kListX, kPanelH - kListY - 30);

    // Starts hidden; ShowAchievements is what activates the root.
    root->SetActive(false);
    // Hidden objects are not woken, so the client learns of its view here, not in Awake.
    if (LocalGameServices* local = GameServices::Local()) local->SetView(screen);
    return screen;
}

// Another screen may have registered since this one was created, so the view is cleared only while
// it still points here.
AchievementsScreen::~AchievementsScreen()
{
    if (LocalGameServices* local = GameServices::Local(); local && local->View() == this) local->SetView(nullptr);
}

// Grows the list up to the index asked for and returns that row. The reference points into the
// vector, so it holds only until a later call adds a row; ShowAchievements fetches a fresh one for
// each entry.
AchievementsScreen::Row& AchievementsScreen::RowAt(size_t index)
{
    while (rows.size() <= index) {
        size_t i = rows.size();
        Row row;
        std::string name = "Row" + std::to_string(i);
        float x = float(i % 2) * kColumnPitch, y = float(i / 2) * kRowPitch;
        row.background = AddImage(list, name.c_str(), {x, y, kRowW, kRowH}, kRowUnlocked);
        // The background's object is the row itself; icon and texts are its children, so hiding
        // this one object hides the whole row.
        row.object = &row.background->Object();
        row.icon = AddImage(row.object, "Icon", {14, 12, 88, 88}, kLockedTile);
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
        // An earlier call with fewer entries may have hidden this row.
        row.object->SetActive(true);
        bool done = e.state.completed;
        if (done) ++unlocked;
        row.background->color = done ? kRowUnlocked : kRowLocked;
        // Rows are reused, so each property is written for both states; otherwise a row could keep
        // the look of the entry it showed before. A locked entry gets no picture, even if it has
        // one, and falls back to its glyph on a grey tile.
        row.icon->picture = done ? e.info.iconPicture : std::string();
        row.icon->color = done ? e.info.iconColor : kLockedTile;
        // A picture is drawn with white in place of the entry's icon colour, which therefore shows
        // only on tiles with a glyph.
        if (!row.icon->picture.empty()) row.icon->color = Color::White();
        row.glyph->Object().SetActive(row.icon->picture.empty());
        row.glyph->SetText(e.info.iconGlyph);
        row.title->SetText(e.info.title);
        row.title->color = done ? kInk : kLockedText;
        row.description->SetText(e.info.description);
        if (done) {
            std::string date = KoreanDate(e.state.unlockedDate);
            // KoreanDate returns an empty text for a date it cannot read; the status then says
            // only that the achievement was reached.
            row.status->SetText(date.empty() ? "달성" : date + " 달성");
            row.status->color = kRose;
        } else {
            row.status->SetText("잠김");
            row.status->color = kLockedText;
        }
    }
    // Rows left over from a longer earlier list are hidden, not destroyed, and serve again when
    // the list grows.
    for (size_t i = entries.size(); i < rows.size(); ++i) rows[i].object->SetActive(false);
    summary->SetText("달성 " + std::to_string(unlocked) + " / " + std::to_string(entries.size()));

    SceneObject& self = Object();
    // Drawn after everything else, whatever order the scene was built in.
    if (SceneObject* parent = self.Parent()) self.SetSiblingIndex(parent->ChildCount() - 1);
    self.SetActive(true);
}

void AchievementsScreen::Close() { Object().SetActive(false); }

bool AchievementsScreen::IsOpen() const { return Object().ActiveInHierarchy(); }

// Turns "2024-03-05" into "2024년 3월 5일", dropping the leading zeros, and returns an empty text for
// anything it does not accept.
std::string AchievementsScreen::KoreanDate(const std::string& isoDate)
{
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // The trailing %c catches leftovers: a full match converts exactly three fields, while a
    // fourth means that a character followed the day, as in "2024-03-1x".
    if (isoDate.size() != 10 || std::sscanf(isoDate.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3)
        return "";
    if (year < 2000 || month < 1 || month > 12 || day < 1 || day > 31) return "";
    return std::to_string(year) + "년 " + std::to_string(month) + "월 " + std::to_string(day) + "일";
}

} // namespace engine
