/*
 * Runs the sign-in as a chain of asynchronous steps. Start looks at the network once, the
 * game-services callback starts a coroutine, and the coroutine polls for the ID token before it
 * hands it to the identity service. The achievements button enters through AchiveCheck, which
 * authenticates by itself and does not start the identity step.
 */
#include "services/online_login_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services.h"
#include "engine/platform/identity_service.h"
#include "services/achievements.h"

using engine::GameServices;

void OnlineLoginManager::Start()
{
    engine::Reachability reach = engine::Application::InternetReachability();
    if (reach == engine::Reachability::ViaCarrierDataNetwork || reach == engine::Reachability::ViaLocalAreaNetwork)
        GameServicesLogin();
}

void OnlineLoginManager::ConfigureGameServices()
{
    GameServices::InitializeInstance(engine::GameServicesConfiguration::Builder().RequestIdToken().Build());
    GameServices::SetDebugLogging(true);
    GameServices::Activate();
}

void OnlineLoginManager::GameServicesLogin()
{
    ConfigureGameServices();
    // The callback may outlive this component; the weak pointer expires together with the member
    // that owns it.
    std::weak_ptr<int> life = alive;
    GameServices::Authenticate([this, life](bool success) {
        if (!success) {
            engine::Log::Line("Login fail... 미쳐버리겠네");
            return;
        }
        // Must come before StartTask, the first use of this in the callback. The failure branch
        // above only logs, so it needs no such check.
        if (life.expired()) return;
        StartTask(StartIdentityLogin());
    });
}

engine::Task OnlineLoginManager::StartIdentityLogin()
{
    while (GameServices::IdToken().empty()) co_await engine::NextFrame();

    engine::IdentityCredential credential =
        engine::IdentityCredential::FromGameServicesToken(GameServices::IdToken(), std::string());
    engine::SignInResult signIn = engine::IdentityService::DefaultInstance().SignInWithCredential(credential);
    // Runs on a worker thread: it may only write to the log.
    signIn.ContinueWith([](const engine::SignInResult& done) {
        // Only a sign-in that completed without cancellation or failure gets the log line; the
        // other outcomes pass silently.
        if (!done.IsCompleted() || done.IsCancelled() || done.IsFailed()) return;
        engine::IdentityUser user = done.User();
        (void)user;
        engine::Log::Line("Login");
    });

    ReportAppStart();
}

void OnlineLoginManager::AchiveCheck()
{
    if (GameServices::IsAuthenticated()) {
        GameServices::ShowAchievementsUI();
        return;
    }
    // Offline at start: nothing has configured the client yet.
    if (!GameServices::Activated()) ConfigureGameServices();
    // This callback captures nothing, so it needs no lifetime check. A refused sign-in simply
    // leaves the screen closed.
    GameServices::Authenticate([](bool success) {
        if (success) GameServices::ShowAchievementsUI();
    });
}
