/*
 * A sign-in is a handle whose copies share one mutex-guarded state. The service returns it at
 * once, and a background task later calls Finish, which records the outcome and runs the waiting
 * continuations; those attached after the end get a background task of their own. The service
 * itself is kept per Context and made on first use.
 */
#include "engine/platform/identity_service.h"

#include <mutex>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/platform/worker.h"

namespace engine {

// Held by shared_ptr from each copy of the result, so it lives as long as any caller or background
// task needs it. The mutex guards all the other fields.
struct SignInResult::Shared {
    mutable std::mutex mutex;
    SignInStatus status = SignInStatus::Running;
    IdentityUser user;
    std::vector<Continuation> continuations;
};

IdentityCredential IdentityCredential::FromGameServicesToken(std::string idToken, std::string accessToken)
{
    IdentityCredential c;
    c.idToken = std::move(idToken);
    c.accessToken = std::move(accessToken);
    return c;
}

SignInResult::SignInResult() : shared(std::make_shared<Shared>()) {}

SignInStatus SignInResult::Status() const
{
    std::lock_guard lock(shared->mutex);
    return shared->status;
}

IdentityUser SignInResult::User() const
{
    std::lock_guard lock(shared->mutex);
    return shared->status == SignInStatus::Completed ? shared->user : IdentityUser{};
}

void SignInResult::ContinueWith(Continuation continuation) const
{
    if (!continuation) return;
    {
        std::lock_guard lock(shared->mutex);
        // The test and the push share one lock. Otherwise Finish could empty the list in between,
        // and this continuation would never run.
        if (shared->status == SignInStatus::Running) {
            shared->continuations.push_back(std::move(continuation));
            return;
        }
    }
    // Already over: still called off the caller's thread, as when it ends later.
    SignInResult self = *this;
    Worker::RunInBackground([self, continuation] { continuation(self); });
}

void SignInResult::Finish(SignInStatus status, IdentityUser user) const
{
    if (status == SignInStatus::Running) return;
    std::vector<Continuation> waiting;
    {
        std::lock_guard lock(shared->mutex);
        if (shared->status != SignInStatus::Running) return;
        shared->status = status;
        shared->user = std::move(user);
        // Taking the list out lets the continuations run without the lock. They usually call
        // Status() or User(), which lock the same non-recursive mutex and would deadlock.
        waiting.swap(shared->continuations);
    }
    for (const Continuation& c : waiting) c(*this);
}

struct IdentityService::Installed {
    std::unique_ptr<IdentityService> service;
};

std::unique_ptr<IdentityService>& IdentityService::Instance() { return Context::Current().Get<Installed>().service; }

IdentityService& IdentityService::DefaultInstance()
{
    std::unique_ptr<IdentityService>& instance = Instance();
    if (!instance) instance = std::make_unique<LocalIdentityService>();
    return *instance;
}

void IdentityService::Install(std::unique_ptr<IdentityService> service) { Instance() = std::move(service); }

// Destroys the instance, so earlier references from DefaultInstance() dangle. The next call there
// makes a new local service with no forced outcome.
void IdentityService::Reset() { Instance().reset(); }

namespace {

// Tokens of LocalGameServices: "local1.<player>.<32 hex digits>".
bool ParseLocalToken(const std::string& token, std::string& player)
{
    const std::string prefix = "local1.";
    if (token.compare(0, prefix.size(), prefix) != 0) return false;
    // In "local1.ab12.<32 hex>" the search starts at index 7 and finds the dot at 11, so the
    // player is the 4 characters "ab12". An empty player is refused.
    size_t dot = token.find('.', prefix.size());
    if (dot == std::string::npos || dot == prefix.size()) return false;
    std::string nonce = token.substr(dot + 1);
    if (nonce.size() != 32 || nonce.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    player = token.substr(prefix.size(), dot - prefix.size());
    return true;
}

} // namespace

SignInResult LocalIdentityService::SignInWithCredential(const IdentityCredential& credential)
{
    SignInResult result;
    SignInStatus status = SignInStatus::Failed;
    IdentityUser user;
    std::string player;
    // A forced outcome skips parsing, so player stays empty and a forced completion signs in
    // "local-player".
    if (forced) {
        status = *forced;
    } else if (ParseLocalToken(credential.IdToken(), player)) {
        status = SignInStatus::Completed;
    } else {
        Log::Line("IdentityService: sign-in refused: the ID token was not issued by the game services");
    }
    if (status == SignInStatus::Completed) {
        user.userId = "local-" + (player.empty() ? std::string("player") : player);
        user.displayName = "로컬 플레이어";
    }
    // The answer comes from a worker thread, as a network reply would.
    Worker::RunInBackground([result, status, user] { result.Finish(status, user); });
    // The task may already have finished; ContinueWith handles both cases. With Running forced,
    // Finish returns early and the result stays open.
    return result;
}

} // namespace engine
