#pragma once
// Every services test starts from a fresh local client (inactive), the local identity
// service and the OS reachability, and leaves no background work or queued callback behind.
#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/platform/game_services.h"
#include "engine/platform/identity_service.h"
#include "engine/platform/worker.h"

namespace servicestest {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::GameServices::Reset();
        engine::IdentityService::Reset();
        engine::Application::SetReachabilityProvider(nullptr);
    }
    void TearDown() override
    {
        Drain();
        engine::Application::SetReachabilityProvider(nullptr);
        engine::GameServices::Reset();
        engine::IdentityService::Reset();
    }
    // Waits for the identity service's worker and runs what it posted.
    static void Drain()
    {
        engine::Worker::WaitForBackgroundWork();
        engine::Worker::RunMainThreadQueue();
    }
    static engine::LocalGameServices& Local() { return *engine::GameServices::Local(); }
    static engine::LocalIdentityService& Identity()
    {
        return static_cast<engine::LocalIdentityService&>(engine::IdentityService::DefaultInstance());
    }
    static void Reach(engine::Reachability r)
    {
        engine::Application::SetReachabilityProvider([r] { return r; });
    }
};

} // namespace servicestest
