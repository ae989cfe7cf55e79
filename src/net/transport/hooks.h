// Hooks for locking and for the clock. The library calls them through the
// functions below; without installed hooks locks do nothing and the clock
// reads 0.
#pragma once

typedef void* NETLIB_MUTEX;
typedef void (*NETLIB_MUTEX_CREATE_FN)(NETLIB_MUTEX* handle);
typedef void (*NETLIB_MUTEX_FN)(NETLIB_MUTEX handle);
typedef int (*NETLIB_CLOCK_FN)();

// With a create hook installs the four hooks given, else the defaults.
void netlib_set_mutex_hooks(NETLIB_MUTEX_CREATE_FN create, NETLIB_MUTEX_FN destroy,
                            NETLIB_MUTEX_FN lock, NETLIB_MUTEX_FN unlock);
// Installs the clock, or the default clock (monotonic milliseconds since it
// was installed) when none is given.
void netlib_set_clock_hook(NETLIB_CLOCK_FN clock);

// For netlib_init: the defaults where no hook is set. For netlib_shutdown:
// forget the create and clock hooks.
void netlib_install_default_hooks();
void netlib_clear_hooks();

void netlib_mutex_create(NETLIB_MUTEX* handle);
void netlib_mutex_destroy(NETLIB_MUTEX handle);
void netlib_mutex_lock(NETLIB_MUTEX handle);
void netlib_mutex_unlock(NETLIB_MUTEX handle);
int netlib_clock();   // milliseconds; compare times by their difference

// Holds a library mutex for one scope.
struct MUTEX_GUARD {
    explicit MUTEX_GUARD(NETLIB_MUTEX handle) : mutex(handle) { netlib_mutex_lock(mutex); }
    ~MUTEX_GUARD() { netlib_mutex_unlock(mutex); }
    MUTEX_GUARD(const MUTEX_GUARD&) = delete;
    MUTEX_GUARD& operator=(const MUTEX_GUARD&) = delete;
    NETLIB_MUTEX mutex;
};
