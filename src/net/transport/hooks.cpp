/*
 * Holds the process-wide lock and clock hooks and routes the library's netlib_mutex_* and
 * netlib_clock calls through them, each wrapper doing nothing (or reading 0) while its hook or
 * handle is null. netlib_install_default_hooks fills unset hooks with a spinning atomic-counter
 * lock and a steady-clock millisecond counter. netlib_clear_hooks nulls only the create and clock
 * hooks; after that, netlib_mutex_create yields null handles, which every other mutex wrapper
 * skips.
 */
#include "net/transport/hooks.h"
#include <atomic>
#include <chrono>
#include <new>

namespace {

NETLIB_MUTEX_CREATE_FN mutex_create_hook = nullptr;
NETLIB_MUTEX_FN mutex_destroy_hook = nullptr;
NETLIB_MUTEX_FN mutex_lock_hook = nullptr;
NETLIB_MUTEX_FN mutex_unlock_hook = nullptr;
NETLIB_CLOCK_FN clock_hook = nullptr;

// Zero point of the default clock, reset whenever the default clock is installed, so the clock
// starts again from 0.
std::chrono::steady_clock::time_point clock_base;

// A guard against re-entry: wait for 0, take it; undo and wait again when
// another taker came between. Atomic so that it is also a (spinning) lock.
void default_mutex_create(NETLIB_MUTEX* handle) { *handle = new (std::nothrow) std::atomic<int>(0); }

void default_mutex_destroy(NETLIB_MUTEX handle) { delete static_cast<std::atomic<int>*>(handle); }

void default_mutex_lock(NETLIB_MUTEX handle)
{
    auto* count = static_cast<std::atomic<int>*>(handle);
    for (;;) {
        while (count->load() != 0) {
        }
        // fetch_add returns the prior value, so a result of 1 means this caller moved the count
        // from 0 and holds the lock; otherwise another taker got in after the wait, and the
        // increment is undone before waiting again.
        if (count->fetch_add(1) + 1 == 1)
            return;
        count->fetch_sub(1);
    }
}

void default_mutex_unlock(NETLIB_MUTEX handle) { static_cast<std::atomic<int>*>(handle)->fetch_sub(1); }

// The C library's clock() counts processor time here; a monotonic clock
// counts wall milliseconds. The int wraps after 24 days: users compare
// differences.
int default_clock()
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - clock_base);
    return static_cast<int>(static_cast<unsigned>(ms.count()));
}

}  // namespace

void netlib_set_mutex_hooks(NETLIB_MUTEX_CREATE_FN create, NETLIB_MUTEX_FN destroy,
                            NETLIB_MUTEX_FN lock, NETLIB_MUTEX_FN unlock)
{
    // Only create decides: given a create hook, the other three are installed exactly as passed,
    // null ones included.
    if (!create) {
        create = default_mutex_create;
        destroy = default_mutex_destroy;
        lock = default_mutex_lock;
        unlock = default_mutex_unlock;
    }
    mutex_create_hook = create;
    mutex_destroy_hook = destroy;
    mutex_lock_hook = lock;
    mutex_unlock_hook = unlock;
}

void netlib_set_clock_hook(NETLIB_CLOCK_FN clock)
{
    if (!clock) {
        clock_base = std::chrono::steady_clock::now();
        clock = default_clock;
    }
    clock_hook = clock;
}

void netlib_install_default_hooks()
{
    if (!mutex_create_hook)
        netlib_set_mutex_hooks(nullptr, nullptr, nullptr, nullptr);
    if (!clock_hook)
        netlib_set_clock_hook(nullptr);
}

void netlib_clear_hooks()
{
    mutex_create_hook = nullptr;
    clock_hook = nullptr;
}

void netlib_mutex_create(NETLIB_MUTEX* handle)
{
    *handle = nullptr;
    if (mutex_create_hook)
        mutex_create_hook(handle);
}

void netlib_mutex_destroy(NETLIB_MUTEX handle)
{
    if (handle && mutex_destroy_hook)
        mutex_destroy_hook(handle);
}

void netlib_mutex_lock(NETLIB_MUTEX handle)
{
    if (handle && mutex_lock_hook)
        mutex_lock_hook(handle);
}

void netlib_mutex_unlock(NETLIB_MUTEX handle)
{
    if (handle && mutex_unlock_hook)
        mutex_unlock_hook(handle);
}

int netlib_clock() { return clock_hook ? clock_hook() : 0; }
