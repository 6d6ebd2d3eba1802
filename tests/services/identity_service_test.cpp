/*
 * Checks how the local identity service ends a sign-in: which tokens it accepts, what user it
 * reports, and how often and on which thread a continuation runs. A test starts a sign-in, may
 * attach a continuation, then calls Drain, which waits for the worker. Final statuses, recorded
 * values and log lines are asserted only after that wait, since before it the worker may still be
 * busy.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/identity_service.h"
#include "services_fixture.h"

using engine::IdentityCredential;
using engine::IdentityService;
using engine::SignInResult;
using engine::SignInStatus;

namespace {

// Three parts split by dots: a fixed prefix, the player and a nonce of 32 hex digits. The player
// part comes back in the user id, here as "local-0123abcd".
const std::string kGoodToken = "local1.0123abcd." + std::string(32, 'a');

// What one continuation saw, written on the worker and read after Drain().
struct Seen {
    // Guards writes from several continuations; the tests read the fields without it, relying on
    // Drain having waited for the worker.
    std::mutex mutex;
    // A count and not a flag, so that a second run of the continuation is noticed.
    int calls = 0;
    // Until Record runs this equals no running thread, so the check against the main thread means
    // something only together with calls == 1.
    std::thread::id thread;
    // Starts as Running so that a continuation that never ran cannot pass for a completed one.
    SignInStatus status = SignInStatus::Running;
    std::string userId;
    void Record(const SignInResult& r)
    {
        std::lock_guard lock(mutex);
        ++calls;
        thread = std::this_thread::get_id();
        status = r.Status();
        userId = r.User().userId;
    }
};

using IdentitySignIn = servicestest::ServicesTest;

TEST_F(IdentitySignIn, ContinuationRunsOnceOnAWorkerThreadWithTheUser)
{
    // Captured by reference, so Drain has to come before this goes out of scope.
    Seen seen;
    SignInResult r = IdentityService::DefaultInstance().SignInWithCredential(
        IdentityCredential::FromGameServicesToken(kGoodToken, ""));
    r.ContinueWith([&seen](const SignInResult& done) { seen.Record(done); });
    Drain();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(seen.status, SignInStatus::Completed);
    EXPECT_EQ(seen.userId, "local-0123abcd");
    EXPECT_TRUE(r.IsCompleted());
    EXPECT_FALSE(r.IsCancelled() || r.IsFailed());
}

TEST_F(IdentitySignIn, AContinuationAttachedAfterTheEndStillRunsOnceOffTheMainThread)
{
    SignInResult r = IdentityService::DefaultInstance().SignInWithCredential(
        IdentityCredential::FromGameServicesToken(kGoodToken, ""));
    Drain();
    // Makes sure the sign-in has really ended, or the continuation below would be attached early
    // and test the ordinary case again.
    ASSERT_EQ(r.Status(), SignInStatus::Completed);
    Seen seen;
    r.ContinueWith([&seen](const SignInResult& done) { seen.Record(done); });
    Drain();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    r.Finish(SignInStatus::Failed);   // a late second end changes nothing
    // Gives a wrongly repeated continuation the chance to run before the count is checked again.
    Drain();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(r.Status(), SignInStatus::Completed);
}

// Many sign-ins at once, each continuation logging from its worker while the main thread
// reads the results: the case ThreadSanitizer watches.
TEST_F(IdentitySignIn, ConcurrentSignInsLogFromWorkersSafely)
{
    engine::Log::Capture logs;
    std::vector<SignInResult> results;
    for (int i = 0; i < 16; ++i) {
        results.push_back(IdentityService::DefaultInstance().SignInWithCredential(
            IdentityCredential::FromGameServicesToken(kGoodToken, "")));
        results.back().ContinueWith([](const SignInResult& done) {
            if (done.IsCompleted() && !done.IsFailed()) engine::Log::Line("Login");
        });
    }
    // The values are thrown away because any status is possible at this point; what matters is
    // reading while workers may be writing.
    for (const SignInResult& r : results) (void)r.Status();
    Drain();
    EXPECT_EQ(logs.Count("Login"), 16u);
}

struct TokenCase {
    std::string token;
    SignInStatus expected;
};

class IdentityTokens : public IdentitySignIn, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(IdentityTokens, OnlyTokensOfTheLocalGameServicesSignIn)
{
    engine::Log::Capture logs;
    SignInResult r = IdentityService::DefaultInstance().SignInWithCredential(
        IdentityCredential::FromGameServicesToken(GetParam().token, ""));
    Drain();
    EXPECT_EQ(r.Status(), GetParam().expected) << GetParam().token;
    if (GetParam().expected == SignInStatus::Failed) {
        EXPECT_EQ(r.User().userId, "");
        // Fatal, because the first line is indexed next.
        ASSERT_EQ(logs.Lines().size(), 1u);
        // Searching for an empty string finds it at position 0, so the empty token would fail this
        // check whatever the line says.
        if (!GetParam().token.empty()) {
            EXPECT_EQ(logs.Lines()[0].find(GetParam().token), std::string::npos);
        }
    }
}

// Most failing rows break one part only: the "remote" row has a well-formed player and nonce, so
// the prefix alone refuses it, and 31 digits fail where 32 pass.
INSTANTIATE_TEST_SUITE_P(Tokens, IdentityTokens, ::testing::Values(
    TokenCase{kGoodToken, SignInStatus::Completed},
    TokenCase{"", SignInStatus::Failed},
    TokenCase{"local1." + std::string(32, 'a'), SignInStatus::Failed},          // no player
    TokenCase{"local1..", SignInStatus::Failed},
    TokenCase{"local1.p." + std::string(31, 'a'), SignInStatus::Failed},        // nonce too short
    TokenCase{"local1.p." + std::string(32, 'G'), SignInStatus::Failed},        // not hex
    TokenCase{"remote.p." + std::string(32, 'a'), SignInStatus::Failed}));

TEST_F(IdentitySignIn, ForcedOutcomesEndAsToldAndOnlyCompletedHasAUser)
{
    auto& local = static_cast<engine::LocalIdentityService&>(IdentityService::DefaultInstance());
    for (SignInStatus s : {SignInStatus::Completed, SignInStatus::Cancelled, SignInStatus::Failed}) {
        local.ForceOutcome(s);
        // An empty token is refused in the table above, so the Completed round shows that a forced
        // outcome wins over the token check.
        SignInResult r = local.SignInWithCredential(IdentityCredential::FromGameServicesToken("", ""));
        Drain();
        EXPECT_EQ(r.Status(), s);
        EXPECT_EQ(r.User().userId.empty(), s != SignInStatus::Completed);
    }
}

} // namespace
