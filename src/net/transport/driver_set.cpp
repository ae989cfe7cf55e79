/*
 * Keeps a set of small integer driver ids in one 32-bit mask behind a C-style create and destroy
 * interface. Every operation accepts a null set: changes then do nothing and still answer 1, and
 * queries answer 0.
 */
#include "net/transport/driver_set.h"
#include <bitset>
#include <new>

namespace {

// Ids fold modulo 32 after conversion to unsigned, so id 33 shares bit 1 with id 1, and id -1
// becomes 4294967295, which lands on bit 31.
std::uint32_t bit_of(int id) { return std::uint32_t(1) << (static_cast<unsigned>(id) % 32u); }

}  // namespace

DRIVER_SET* driver_set_create() { return new (std::nothrow) DRIVER_SET{0}; }

void driver_set_destroy(DRIVER_SET* set) { delete set; }

int driver_set_clear(DRIVER_SET* set)
{
    if (set)
        set->mask = 0;
    return 1;
}

int driver_set_add(DRIVER_SET* set, int id)
{
    if (set)
        set->mask |= bit_of(id);
    return 1;
}

int driver_set_remove(DRIVER_SET* set, int id)
{
    if (set)
        set->mask &= ~bit_of(id);
    return 1;
}

int driver_set_contains(const DRIVER_SET* set, int id)
{
    return set && (set->mask & bit_of(id)) ? 1 : 0;
}

int driver_set_foreach(const DRIVER_SET* set, DRIVER_SET_FN fn, void* user)
{
    // Work on a copy: fn may change the set it walks.
    std::uint32_t mask = set ? set->mask : 0;
    for (int id = 0; id < 32; id++)
        if ((mask & bit_of(id)) && fn(id, user))
            return 0;
    return 1;
}

int driver_set_count(const DRIVER_SET* set)
{
    return set ? static_cast<int>(std::bitset<32>(set->mask).count()) : 0;
}

int driver_set_union(DRIVER_SET* dst, const DRIVER_SET* src)
{
    if (dst && src)
        dst->mask |= src->mask;
    return 1;
}

int driver_set_subtract(DRIVER_SET* dst, const DRIVER_SET* src)
{
    if (dst && src)
        dst->mask &= ~src->mask;
    return 1;
}
