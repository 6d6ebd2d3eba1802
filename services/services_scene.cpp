/*
 * Assembles the scene side of the online services: the achievement table goes to the local client,
 * then the sign-in object and the achievements screen are created. The achievements button is
 * built separately, by whichever screen wants it, and finds the sign-in object by name when
 * pressed. The name used to create that object and the one used in the press handler must
 * therefore stay the same.
 */
#include "services/services_scene.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/achievements_screen.h"
#include "engine/platform/game_services.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "services/achievements.h"
#include "services/online_login_manager.h"

void BuildServicesScene(engine::Scene& scene)
{
    engine::Scene::BuildScope build(scene);
    // Without a local client there is nobody to take the table, and the rest is built all the
    // same.
    if (engine::LocalGameServices* local = engine::GameServices::Local()) local->Define(AchievementCatalog());

    engine::SceneObject* manager = scene.CreateObject("OnlineLoginManager");
    manager->Transform().Stretch();
    manager->AddComponent<OnlineLoginManager>();

    engine::AchievementsScreen::Create(scene);
}

engine::Button* BuildAchievementsButton(engine::Scene& scene, engine::SceneObject* parent, engine::Vec2 topLeft)
{
    engine::Scene::BuildScope build(scene);
    engine::SceneObject* object = scene.CreateObject("AchievementsBtn", parent);
    object->Transform().TopLeft(topLeft.x, topLeft.y, 240, 88);
    // The rose action button of the UI skin; its face drops 4 px in the pressed picture and the
    // caption follows.
    engine::AddSliced(object, "ui/button.svg", 32);
    engine::Button* button = object->AddComponent<engine::Button>();
    button->transition = engine::Transition::PictureSwap;
    button->normalPicture = "ui/button.svg";
    button->pressedPicture = "ui/button_pressed.svg";
    button->disabledPicture = "ui/button_disabled.svg";

    engine::Label* label = engine::AddLabel(object, "Text", "★ 업적", 36, engine::Color::White());
    label->bold = true;
    label->Object().Transform().Stretch(0, 0, 0, 8);   // centred on the face, above its base
    // Registers the caption as the part that moves with the pressed face.
    button->offsetTarget = &label->Object();

    // Looked up at the press: the manager may be built after the button.
    engine::Scene* where = &scene;
    // The handler keeps a bare scene pointer, so the scene must live as long as the button can be
    // pressed.
    button->onClick.AddListener([where] {
        engine::SceneObject* o = where->Find("OnlineLoginManager", false);
        // A missing object and a missing component both end as null and share the log line below.
        OnlineLoginManager* m = o ? o->GetComponent<OnlineLoginManager>() : nullptr;
        if (!m) {
            engine::Log::Line("achievements button: no OnlineLoginManager in the scene");
            return;
        }
        m->AchiveCheck();
    });
    return button;
}
