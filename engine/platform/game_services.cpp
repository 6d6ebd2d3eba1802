/*
 * Sign-in and achievements work on two levels: a static facade that keeps one client and an
 * activated flag in the current Context, and a local client that answers from the preference
 * store. A service call passes the facade's activation check and goes to the client, and its
 * outcome returns as a task posted to the main thread. The order needed is initialise, activate,
 * authenticate, then report. Progress and unlock dates are looked up in the store at each query,
 * while the signed-in flag and the token live and die with the client object.
 */
#include "engine/platform/game_services.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "engine/platform/worker.h"

namespace engine {

namespace {

constexpr const char* kPlayerKey = "gs.player";
constexpr const char* kTokenPrefix = "local1.";

std::string ProgressKey(std::string_view id) { return "gs.progress." + std::string(id); }
std::string UnlockedKey(std::string_view id) { return "gs.unlocked." + std::string(id); }

// Real clients answer from their own threads or the next frame; ours answers on the next
// queue run so the game never depends on a callback coming back inside the call.
void PostResult(const GameServicesClient::ResultCallback& callback, bool success)
{
    // Callers may pass no callback: invoking an empty std::function from the queue would throw.
    if (!callback) return;
    Worker::PostToMainThread([callback, success] { callback(success); });
}

std::string RandomHex(int bytes)
{
    static const char digits[] = "0123456789abcdef";
    // Not the game's seeded Random: a token must not be predictable, and drawing it must not
    // shift the game's random sequence.
    std::random_device device;
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        // One byte becomes two digits, high half first: 0x3f gives "3f". Sixteen bytes therefore
        // make the 32 digits that ParseLocalToken in identity_service.cpp insists on.
        unsigned v = device() & 0xffu;
        out += digits[v >> 4];
        out += digits[v & 0xfu];
    }
    return out;
}

std::string LocalToday()
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (!localtime_r(&now, &parts)) return "";
    // "YYYY-MM-DD" needs 11 bytes with its terminator.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

} // namespace

LocalGameServices::LocalGameServices() : dateProvider(LocalToday) {}

void LocalGameServices::Debug(std::string_view text) const
{
    if (debugLogging) Log::Line("GameServices: " + std::string(text));
}

void LocalGameServices::Initialize(const GameServicesConfiguration& config)
{
    requestIdToken = config.requestIdToken;
    initialized = true;
}

void LocalGameServices::Activate() { Debug(requestIdToken ? "activated (ID token requested)" : "activated"); }

void LocalGameServices::Authenticate(ResultCallback callback)
{
    if (!authenticationSucceeds) {
        Debug("local profile sign-in failed");
        PostResult(callback, false);
        return;
    }
    // A repeated sign-in keeps the existing player and token and just reports success. The token
    // is made in this branch alone, so requestIdToken must be set before the first successful
    // sign-in.
    if (!authenticated) {
        std::string player = Prefs::GetString(kPlayerKey);
        // The id is drawn once and then reused from the store, so later sign-ins give the same
        // user. Hex digits contain no dot, which keeps the dot-separated token unambiguous.
        if (player.empty()) {
            player = RandomHex(8);
            Prefs::SetString(kPlayerKey, player);
        }
        authenticated = true;
        if (requestIdToken) {
            token = kTokenPrefix + player + "." + RandomHex(16);
            // With the default delay of 5, a sign-in at frame 100 makes IdToken() return empty
            // through frame 104 and the token from frame 105.
            tokenFrame = Time::Frame() + uint64_t(tokenDelayFrames);
        }
        Debug("signed in with the local profile");
    }
    PostResult(callback, true);
}

std::string LocalGameServices::IdToken() const
{
    if (!authenticated || token.empty() || Time::Frame() < tokenFrame) return "";
    return token;
}

const AchievementInfo* LocalGameServices::Find(std::string_view id) const
{
    for (const AchievementInfo& a : catalog)
        if (a.id == id) return &a;
    return nullptr;
}

std::string LocalGameServices::Today() const { return dateProvider ? dateProvider() : LocalToday(); }

void LocalGameServices::ReportProgress(std::string_view achievementId, double progress, ResultCallback callback)
{
    if (!Find(achievementId)) {
        Log::Line("GameServices: report for unknown achievement \"" + std::string(achievementId) + "\" refused");
        PostResult(callback, false);
        return;
    }
    // std::clamp would let NaN through, so it has to be stopped before the store. Infinity is
    // refused too, not treated as 100.
    if (!std::isfinite(progress)) {
        Log::Line("GameServices: report for \"" + std::string(achievementId) + "\" refused: progress is not a number");
        PostResult(callback, false);
        return;
    }
    if (!authenticated) {
        Debug("report for \"" + std::string(achievementId) + "\" refused: nobody is signed in");
        PostResult(callback, false);
        return;
    }
    // Out-of-range reports are accepted and limited: 150 counts as 100, and -5 as 0, which cannot
    // raise anything.
    float percent = float(std::clamp(progress, 0.0, 100.0));
    const std::string key = ProgressKey(achievementId);
    // Progress only goes up, and the first completion keeps its date: a repeat is harmless
    // and does not even rewrite the store.
    if (percent > Prefs::GetFloat(key)) Prefs::SetFloat(key, percent);
    // This tests the reported value, not the stored one. After a completion, a report of 40
    // changes nothing, and another 100 finds the date already set.
    if (percent >= 100.0f && Prefs::GetString(UnlockedKey(achievementId)).empty()) {
        Prefs::SetString(UnlockedKey(achievementId), Today());
        Debug("unlocked \"" + std::string(achievementId) + "\"");
        // The entries are built afresh per call, so an open screen needs a new list to show the
        // unlock. This runs inside the report, before its callback is delivered.
        if (view && view->Showing()) ShowAchievementsUI();
    }
    PostResult(callback, true);
}

AchievementState LocalGameServices::State(std::string_view achievementId) const
{
    AchievementState s;
    s.id = std::string(achievementId);
    s.percentCompleted = std::clamp(double(Prefs::GetFloat(ProgressKey(achievementId))), 0.0, 100.0);
    // NaN fails both of clamp's comparisons and comes out unchanged, so a bad stored value is
    // turned into 0 here.
    if (std::isnan(s.percentCompleted)) s.percentCompleted = 0;
    s.completed = s.percentCompleted >= 100.0;
    if (s.completed) s.unlockedDate = Prefs::GetString(UnlockedKey(achievementId));
    return s;
}

void LocalGameServices::LoadAchievements(std::function<void(std::vector<AchievementState>)> callback)
{
    if (!callback) return;
    std::vector<AchievementState> states;
    // When nobody is signed in the callback still comes, with an empty list.
    if (authenticated)
        for (const AchievementInfo& a : catalog) states.push_back(State(a.id));
    // The states are a snapshot taken at the call: progress reported before the queue runs does
    // not appear in them.
    Worker::PostToMainThread([callback, states] { callback(states); });
}

void LocalGameServices::ShowAchievementsUI()
{
    if (!authenticated) {
        Debug("achievements screen not shown: nobody is signed in");
        return;
    }
    if (!view) {
        Log::Line("GameServices: no achievements screen in the scene");
        return;
    }
    std::vector<AchievementsView::Entry> entries;
    for (const AchievementInfo& a : catalog) entries.push_back({a, State(a.id)});
    view->ShowAchievements(entries);
}

// Replaces the whole list, so pointers from Find() and references from Defined() must not be used
// across this call. Stored progress is keyed by id and is not touched.
void LocalGameServices::Define(std::vector<AchievementInfo> achievements) { catalog = std::move(achievements); }

// --- the facade ---

struct GameServices::State {
    std::unique_ptr<GameServicesClient> client;
    bool activated = false;
};

GameServices::State& GameServices::S() { return Context::Current().Get<State>(); }

bool GameServices::Activated() { return S().activated; }

void GameServices::Install(std::unique_ptr<GameServicesClient> c)
{
    S().client = std::move(c);
    // Activation belongs to the client it was done for; a newly installed one has to be
    // initialised and activated itself.
    S().activated = false;
}

GameServicesClient& GameServices::Client()
{
    // Made on first use, so configuration calls work without an Install.
    if (!S().client) S().client = std::make_unique<LocalGameServices>();
    return *S().client;
}

// The pointer is valid until the next Install or Reset, which destroys the client.
LocalGameServices* GameServices::Local() { return dynamic_cast<LocalGameServices*>(&Client()); }

void GameServices::Reset() { Install(std::make_unique<LocalGameServices>()); }

void GameServices::Activate()
{
    if (!Client().Initialized()) {
        Log::Line("GameServices: Activate before InitializeInstance: the client stays inactive");
        return;
    }
    S().activated = true;
    Client().Activate();
}

void GameServices::Authenticate(GameServicesClient::ResultCallback callback)
{
    if (!S().activated) {
        Log::Line("GameServices: Authenticate before Activate: not signed in");
        PostResult(callback, false);
        return;
    }
    Client().Authenticate(std::move(callback));
}

// The flag is tested first, so an inactive client is not even asked.
bool GameServices::IsAuthenticated() { return S().activated && Client().IsAuthenticated(); }

std::string GameServices::IdToken() { return S().activated ? Client().IdToken() : std::string(); }

void GameServices::ReportProgress(std::string_view achievementId, double progress,
                                  GameServicesClient::ResultCallback callback)
{
    if (!S().activated) {
        Log::Line("GameServices: report for \"" + std::string(achievementId) + "\" before Activate: not sent");
        PostResult(callback, false);
        return;
    }
    Client().ReportProgress(achievementId, progress, std::move(callback));
}

void GameServices::LoadAchievements(std::function<void(std::vector<AchievementState>)> callback)
{
    if (!S().activated) {
        if (callback) Worker::PostToMainThread([callback] { callback({}); });
        return;
    }
    Client().LoadAchievements(std::move(callback));
}

void GameServices::ShowAchievementsUI()
{
    if (!S().activated) {
        Log::Line("GameServices: ShowAchievementsUI before Activate: nothing shown");
        return;
    }
    Client().ShowAchievementsUI();
}

} // namespace engine
