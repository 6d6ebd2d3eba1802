#pragma once
// Signs the player in when the game starts online: the game services first, then, with the ID
// token they hand out, the identity service; then reports the app-started achievement. Its
// AchiveCheck opens the achievements screen, signing in first when needed. One per scene, on
// the object "OnlineLoginManager" (services_scene.cpp); it has no fields.
//
// Sign-in states during a run: not started (no network) → authenticating → waiting for the
// ID token → identity sign-in running (achievement reported) → signed in or not (only logged).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/task.h"

class OnlineLoginManager : public engine::Component {
public:
    // First frame: signs in when the internet is reachable; never tries again this run.
    void Start() override;

    // Configures and activates the game-services client, then authenticates the local player.
    void GameServicesLogin();
    // Waits (one look a frame, no time limit) for the ID token, starts the identity sign-in
    // and reports achievement_start_app without waiting for the sign-in's end.
    engine::Task StartIdentityLogin();
    // The achievements button.
    void AchiveCheck();

private:
    // Steps 1–4 of the sign-in; also run by AchiveCheck after an offline start, when nothing
    // has activated the client yet.
    void ConfigureGameServices();

    // Client callbacks arrive on a later frame: they hold a weak copy and give up once this
    // component is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
