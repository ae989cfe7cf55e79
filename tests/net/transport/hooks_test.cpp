#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include "net/transport/hooks.h"
#include "net/transport/netlib.h"
#include "net/transport/nonet.h"

namespace {

int creates = 0;
int destroys = 0;
int locks = 0;
int unlocks = 0;
int mutex_value = 0;
void counting_create(NETLIB_MUTEX* handle) { creates++; *handle = &mutex_value; }
void counting_destroy(NETLIB_MUTEX) { destroys++; }
void counting_lock(NETLIB_MUTEX) { locks++; }
void counting_unlock(NETLIB_MUTEX) { unlocks++; }
int frozen_clock() { return 42; }

}  // namespace

TEST(Hooks, InstalledHooksGuardTheListsUntilShutdown)
{
    netlib_set_mutex_hooks(counting_create, counting_destroy, counting_lock, counting_unlock);
    netlib_set_clock_hook(frozen_clock);
    ASSERT_EQ(netlib_init(), 0);
    EXPECT_EQ(netlib_clock(), 42);
    EXPECT_GE(creates, 2);   // channel list and connection list
    CONNECTION* conn = conn_open(NETLIB_NONET_ID, nullptr);
    ASSERT_NE(conn, nullptr);
    EXPECT_GT(locks, 0);
    EXPECT_EQ(locks, unlocks);
    netlib_shutdown();
    EXPECT_EQ(locks, unlocks);

    // Shutdown cleared the hooks: the next start gets the defaults.
    creates = 0;
    ASSERT_EQ(netlib_init(), 0);
    EXPECT_EQ(creates, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GE(netlib_clock(), 45);   // a wall clock, not the frozen one
    netlib_shutdown();
}

// A start and shutdown leave no lock behind, also where a newer registration
// of a started driver's id hides it from lookups.
TEST(Hooks, ShutdownDestroysEveryLockTheStartMade)
{
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "Local Host hidden by a newer registration" : "Local Host");
        creates = destroys = 0;
        netlib_set_mutex_hooks(counting_create, counting_destroy, counting_lock, counting_unlock);
        ASSERT_EQ(netlib_init(), 0);
        ASSERT_EQ(driver_init_one(NETLIB_LOCAL_ID), 1);
        if (hidden) {
            ASSERT_EQ(driver_register(NETLIB_LOCAL_ID, &nonet_driver), NETLIB_LOCAL_ID);
        }
        netlib_shutdown();
        EXPECT_EQ(destroys, creates);
    }
}

TEST(Hooks, DefaultClockCountsWallMillisecondsFromInstall)
{
    netlib_set_clock_hook(nullptr);
    int start = netlib_clock();
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));   // no processor time used
    EXPECT_GE(netlib_clock() - start, 25);
}

TEST(Hooks, DefaultMutexLocksAndUnlocks)
{
    netlib_set_mutex_hooks(nullptr, nullptr, nullptr, nullptr);
    NETLIB_MUTEX m = nullptr;
    netlib_mutex_create(&m);
    ASSERT_NE(m, nullptr);
    netlib_mutex_lock(m);
    netlib_mutex_unlock(m);
    netlib_mutex_lock(m);   // would spin for ever had the unlock not released it
    netlib_mutex_unlock(m);
    netlib_mutex_destroy(m);
}
