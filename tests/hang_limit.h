// How long a test waits for a state before it holds that the state will
// never come: far beyond what a loaded two-core machine takes in the
// sanitizer build, so that only a hang meets it.
#ifndef TESTS_HANG_LIMIT_H
#define TESTS_HANG_LIMIT_H

const unsigned HANG_SECONDS = 120;

#endif
