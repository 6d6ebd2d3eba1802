#pragma once
// The local game services' achievements screen: a dimmed overlay with a dialog listing every
// achievement in two columns — icon, Korean title and description, locked or the date it was
// unlocked — and a close button. Create() builds it hidden and makes it the view of the local
// client (GameServices::Local()); ShowAchievementsUI() fills and opens it on top of everything.
// The overlay catches touches while open, so nothing under it is pressed.
//
// Paths: "<name>/Panel/Close", "<name>/Panel/Summary", "<name>/Panel/List/Row<i>/{Icon/Glyph,
// Title,Description,Status}".
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/platform/game_services.h"

namespace engine {

class Scene;
class SceneObject;
class Label;
class Image;

class AchievementsScreen : public Component, public AchievementsView {
public:
    // Builds the hidden overlay under parent (the canvas when null).
    static AchievementsScreen* Create(Scene& scene, SceneObject* parent = nullptr,
                                      std::string name = "AchievementsScreen");

    ~AchievementsScreen() override;

    void ShowAchievements(const std::vector<Entry>& entries) override;
    bool Showing() const override { return IsOpen(); }
    void Close();
    bool IsOpen() const;

    // "2025-03-14" as "2025년 3월 14일"; empty for anything else (a damaged store).
    static std::string KoreanDate(const std::string& isoDate);

private:
    struct Row {
        SceneObject* object = nullptr;
        Image* background = nullptr;
        Image* icon = nullptr;
        Label* glyph = nullptr;
        Label* title = nullptr;
        Label* description = nullptr;
        Label* status = nullptr;
    };
    Row& RowAt(size_t index);

    SceneObject* list = nullptr;
    Label* summary = nullptr;
    std::vector<Row> rows;
};

} // namespace engine
