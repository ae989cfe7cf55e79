// Waiting for a state that another part of the machine brings about (the
// kernel delivering a datagram), polled every millisecond: only a hang
// meets the limit.
#pragma once
#include <chrono>
#include <thread>
#include "hang_limit.h"

// Whether the state was reached before the hang limit.
template <typename STATE>
bool wait_for(STATE reached)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    while (!reached() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return reached();
}
