#pragma once
// The identity service the game signs in to with the game services' ID token.
//
//   IdentityCredential credential = IdentityCredential::FromGameServicesToken(token, "");
//   SignInResult result = IdentityService::DefaultInstance().SignInWithCredential(credential);
//   result.ContinueWith([](const SignInResult& done) { ... });   // on a worker thread
//
// The sign-in runs in the background and ends completed, cancelled or failed; each
// continuation is called once, on a worker thread (engine/platform/worker.h), also when it is
// attached after the end. Continuations must not touch the scene: the log is the safe place.
// SignInResult is a shared handle, safe to read from any thread.
//
// LocalIdentityService stands in for the real one: it accepts the tokens LocalGameServices
// issues and signs in the local profile's user. Tests choose the outcome. Credentials hold a
// secret: nothing here logs, shows or stores the token.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class IdentityCredential {
public:
    IdentityCredential() = default;
    // accessToken may be empty (the game services give none).
    static IdentityCredential FromGameServicesToken(std::string idToken, std::string accessToken);
    bool Empty() const { return idToken.empty(); }
    // For service implementations only; never log it.
    const std::string& IdToken() const { return idToken; }
    const std::string& AccessToken() const { return accessToken; }

private:
    std::string idToken, accessToken;
};

struct IdentityUser {
    std::string userId;
    std::string displayName;
};

enum class SignInStatus { Running, Completed, Cancelled, Failed };

class SignInResult {
public:
    using Continuation = std::function<void(const SignInResult&)>;

    SignInResult();
    SignInStatus Status() const;
    // Ended at all, whichever way.
    bool IsCompleted() const { return Status() != SignInStatus::Running; }
    bool IsCancelled() const { return Status() == SignInStatus::Cancelled; }
    bool IsFailed() const { return Status() == SignInStatus::Failed; }
    // The signed-in user; empty unless the sign-in completed.
    IdentityUser User() const;

    void ContinueWith(Continuation continuation) const;

    // For service implementations: ends the sign-in (once; later calls are ignored) and runs
    // the continuations attached so far on the calling thread.
    void Finish(SignInStatus status, IdentityUser user = {}) const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};

class IdentityService {
public:
    virtual ~IdentityService() = default;
    virtual SignInResult SignInWithCredential(const IdentityCredential& credential) = 0;

    // The one shared instance (LocalIdentityService unless another is installed).
    static IdentityService& DefaultInstance();
    static void Install(std::unique_ptr<IdentityService> service);
    static void Reset();

private:
    struct Installed;   // this game's instance: a part of the current Context
    static std::unique_ptr<IdentityService>& Instance();
};

class LocalIdentityService : public IdentityService {
public:
    SignInResult SignInWithCredential(const IdentityCredential& credential) override;

    // Tests: the outcome of the next sign-ins, whatever the token (Running: a sign-in that
    // never ends); nullopt lets the token decide again.
    void ForceOutcome(std::optional<SignInStatus> status) { forced = status; }

private:
    std::optional<SignInStatus> forced;
};

} // namespace engine
