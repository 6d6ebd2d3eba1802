/*
 * Checks that a Context owns one instance of each part a game uses, made on first request, and
 * that the newest Context is the current one. The static Input and Resources calls work on the
 * current context, so a nested game has its own state and the outer state returns when it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/platform/input.h"
#include "engine/platform/resources.h"
#include "engine/platform/worker.h"

using engine::Context;

namespace {

// Shared by both destructors to record their order; it is global so that it outlives every
// context.
std::vector<std::string> ended;

struct Early {
    ~Early() { ended.push_back("early"); }
};
// Made after Early by asking for it in its constructor: it must end first.
struct Late {
    // Getting Early inside Late's construction completes Early first, so ending parts in reverse
    // order keeps this reference valid in ~Late.
    Early& early = Context::Current().Get<Early>();
    ~Late() { ended.push_back("late"); }
};

} // namespace

TEST(EngineContext, APartIsMadeOncePerContextAndEndsBeforeThePartsItUses)
{
    ended.clear();
    {
        Context game;
        Late& late = game.Get<Late>();
        EXPECT_EQ(&game.Get<Late>(), &late);
        EXPECT_EQ(&game.Get<Early>(), &late.early);
    }
    EXPECT_EQ(ended, (std::vector<std::string>{"late", "early"}));
}

TEST(EngineContext, ANewerContextHidesTheOneBeforeUntilItEnds)
{
    Context& outer = Context::Current();
    engine::Input::FeedPointerDown({10, 20});
    engine::Resources::SetDataDir("/outer");
    {
        Context inner;
        EXPECT_EQ(&Context::Current(), &inner);
        EXPECT_FALSE(engine::Input::PointerHeld()) << "a new game starts with no pointer down";
        EXPECT_NE(engine::Resources::DataDir(), "/outer");
        engine::Input::FeedPointerDown({1, 1});
    }
    EXPECT_EQ(&Context::Current(), &outer);
    EXPECT_EQ(engine::Input::PointerPosition().x, 10) << "the inner game's input stayed with it";
    EXPECT_EQ(engine::Resources::DataDir(), "/outer");
}

TEST(EngineContext, BackgroundWorkSeesTheContextThatQueuedIt)
{
    Context game;
    Context* seen = nullptr;
    engine::Worker::RunInBackground([&seen] { seen = &Context::Current(); });
    // The wait must come before seen is read: the task writes it through a reference, on another
    // thread.
    engine::Worker::WaitForBackgroundWork();
    EXPECT_EQ(seen, &game);
}
