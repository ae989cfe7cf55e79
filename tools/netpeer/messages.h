// The messages netpeer sends and checks: the plain "m0", "m1", ... of the
// echo mode, and seeded messages of sizes within a range, each one made
// from its seed and number alone so that either side can rebuild it.
#pragma once
#include <cstdint>
#include <string>

struct MESSAGE_PLAN {
    unsigned seed;
    int min_size;
    int max_size;
};

std::string numbered_message(int index);   // "m<index>"
// Message 0 has the smallest size and message 1 the largest, so a run
// always covers both ends of the range.
std::string planned_message(const MESSAGE_PLAN& plan, int index);
std::uint64_t message_hash(const std::string& message);   // FNV-1a
