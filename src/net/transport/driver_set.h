// Sets of driver ids: one 32-bit mask, id n is bit (n mod 32).
#pragma once
#include <cstdint>

struct DRIVER_SET {
    std::uint32_t mask;
};

typedef int (*DRIVER_SET_FN)(int id, void* user);

DRIVER_SET* driver_set_create();               // none when memory is short
void driver_set_destroy(DRIVER_SET* set);
int driver_set_clear(DRIVER_SET* set);         // 1
int driver_set_add(DRIVER_SET* set, int id);   // 1
int driver_set_remove(DRIVER_SET* set, int id); // 1
int driver_set_contains(const DRIVER_SET* set, int id); // 1 member, 0 not
// Calls fn for each member from the lowest id up and stops at the first
// nonzero answer: 0 when stopped early, 1 when all were visited.
int driver_set_foreach(const DRIVER_SET* set, DRIVER_SET_FN fn, void* user);
int driver_set_count(const DRIVER_SET* set);
int driver_set_union(DRIVER_SET* dst, const DRIVER_SET* src);    // 1
int driver_set_subtract(DRIVER_SET* dst, const DRIVER_SET* src); // 1
