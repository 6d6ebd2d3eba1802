#pragma once
// The phone platform's game services, as the game sees them: sign-in of the local player, the
// player's ID token, achievement progress and the achievements screen.
//
//   GameServices::InitializeInstance(GameServicesConfiguration::Builder().RequestIdToken().Build());
//   GameServices::SetDebugLogging(true);
//   GameServices::Activate();
//   GameServices::Authenticate([](bool ok) { ... });      // called once, on a later frame
//   GameServices::ReportProgress(id, 100.0, [](bool ok) { ... });
//
// GameServicesClient is the interface a real platform client implements; GameServices is the
// facade the game calls, over the installed client (LocalGameServices unless one is installed).
// Calls other than configuration need an activated client; before that they fail (callbacks
// get false) with one log line. Every callback is delivered through the main-thread queue, so
// it runs on the main thread after the frame's components and tasks, never inside the call.
//
// LocalGameServices keeps the game whole without a network: the "sign-in" is a local profile,
// progress lives in the preference store (keys "gs.progress.<id>", "gs.unlocked.<id>"), and the
// screen is drawn by an AchievementsScreen in the scene. The ID token is made in memory at each
// sign-in and is never logged, shown or stored. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct GameServicesConfiguration {
    bool requestIdToken = false;
    class Builder;
};

class GameServicesConfiguration::Builder {
public:
    Builder& RequestIdToken()
    {
        config.requestIdToken = true;
        return *this;
    }
    GameServicesConfiguration Build() const { return config; }

private:
    GameServicesConfiguration config;
};

// An achievement as the services project defines it (the console's part, not the player's).
struct AchievementInfo {
    std::string id;
    std::string title;          // Korean, shown on the screen
    std::string description;
    std::string iconGlyph;      // drawn on a coloured tile until iconPicture exists
    Color iconColor = Color::Hex(0xD9587A);
    std::string iconPicture;    // under data/art/; empty: the glyph tile
};

// The local player's progress on one achievement.
struct AchievementState {
    std::string id;
    double percentCompleted = 0;   // 0..100
    bool completed = false;
    std::string unlockedDate;      // "YYYY-MM-DD" when completed; empty otherwise
};

class GameServicesClient {
public:
    using ResultCallback = std::function<void(bool success)>;
    virtual ~GameServicesClient() = default;

    virtual void Initialize(const GameServicesConfiguration& config) = 0;
    virtual bool Initialized() const = 0;
    virtual void SetDebugLogging(bool on) = 0;
    // Called by GameServices::Activate once the client is initialised.
    virtual void Activate() = 0;
    // The sign-in screen, if any, is the client's; the callback comes once with the outcome.
    virtual void Authenticate(ResultCallback callback) = 0;
    virtual bool IsAuthenticated() const = 0;
    // Empty until the token is available, some frames after authentication.
    virtual std::string IdToken() const = 0;
    // progress in percent; 100 completes the achievement.
    virtual void ReportProgress(std::string_view achievementId, double progress, ResultCallback callback) = 0;
    // The player's progress on every achievement (empty when not signed in).
    virtual void LoadAchievements(std::function<void(std::vector<AchievementState>)> callback) = 0;
    virtual void ShowAchievementsUI() = 0;
};

// Draws the local client's achievements screen (the AchievementsScreen component).
class AchievementsView {
public:
    struct Entry {
        AchievementInfo info;
        AchievementState state;
    };
    virtual ~AchievementsView() = default;
    virtual void ShowAchievements(const std::vector<Entry>& entries) = 0;
    // Open now: a report that changes an entry shows the list again.
    virtual bool Showing() const { return false; }
};

class LocalGameServices : public GameServicesClient {
public:
    LocalGameServices();

    void Initialize(const GameServicesConfiguration& config) override;
    bool Initialized() const override { return initialized; }
    void SetDebugLogging(bool on) override { debugLogging = on; }
    void Activate() override;
    void Authenticate(ResultCallback callback) override;
    bool IsAuthenticated() const override { return authenticated; }
    std::string IdToken() const override;
    void ReportProgress(std::string_view achievementId, double progress, ResultCallback callback) override;
    void LoadAchievements(std::function<void(std::vector<AchievementState>)> callback) override;
    void ShowAchievementsUI() override;

    // The achievements the game has; reports for other ids fail.
    void Define(std::vector<AchievementInfo> achievements);
    const std::vector<AchievementInfo>& Defined() const { return catalog; }
    AchievementState State(std::string_view achievementId) const;
    // The screen the client shows; null when the scene has none (showing then only logs).
    void SetView(AchievementsView* view) { this->view = view; }
    AchievementsView* View() const { return view; }

    // Tests and tools: whether the next authentications succeed (the local profile always
    // does by default), how many frames the ID token takes, and today's date.
    void SetAuthenticationOutcome(bool succeed) { authenticationSucceeds = succeed; }
    void SetTokenDelayFrames(int frames) { tokenDelayFrames = frames < 0 ? 0 : frames; }
    void SetDateProvider(std::function<std::string()> provider) { dateProvider = std::move(provider); }
    bool DebugLogging() const { return debugLogging; }

private:
    void Debug(std::string_view text) const;
    const AchievementInfo* Find(std::string_view id) const;
    std::string Today() const;

    std::vector<AchievementInfo> catalog;
    AchievementsView* view = nullptr;
    std::function<std::string()> dateProvider;
    std::string token;              // in memory only
    uint64_t tokenFrame = 0;        // the frame from which IdToken() hands the token out
    int tokenDelayFrames = 5;
    bool requestIdToken = false;
    bool initialized = false;
    bool debugLogging = false;
    bool authenticated = false;
    bool authenticationSucceeds = true;
};

class GameServices {
public:
    // Replaces the installed client (a real platform's, or a test double); it starts inactive.
    static void Install(std::unique_ptr<GameServicesClient> client);
    static GameServicesClient& Client();
    // The installed client when it is the local one, else null.
    static LocalGameServices* Local();
    // A fresh LocalGameServices, inactive (tests; the store is read at each call anyway).
    static void Reset();

    static void InitializeInstance(const GameServicesConfiguration& config) { Client().Initialize(config); }
    static void SetDebugLogging(bool on) { Client().SetDebugLogging(on); }
    // Makes the installed client the service behind the calls below; it must be initialised.
    static void Activate();
    static bool Activated();

    static void Authenticate(GameServicesClient::ResultCallback callback);
    static bool IsAuthenticated();
    static std::string IdToken();
    static void ReportProgress(std::string_view achievementId, double progress,
                               GameServicesClient::ResultCallback callback);
    static void LoadAchievements(std::function<void(std::vector<AchievementState>)> callback);
    static void ShowAchievementsUI();

private:
    struct State;   // this game's client and whether it is active: a part of the current Context
    static State& S();
};

} // namespace engine
