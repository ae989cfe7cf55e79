/*
 * Builds test messages that either side can rebuild from a seed and a number alone, with a
 * splitmix generator for sizes and bytes, and hashes them with FNV-1a for logging.
 */
#include "messages.h"

namespace {

std::uint64_t splitmix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

std::string numbered_message(int index)
{
    return "m" + std::to_string(index);
}

std::string planned_message(const MESSAGE_PLAN& plan, int index)
{
    // The seed fills the high 32 bits and the index the low 32, so seed 1 and index 2 start at
    // 0x0000000100000002, and each pair gets its own stream.
    std::uint64_t state = static_cast<std::uint64_t>(plan.seed) << 32 | static_cast<unsigned>(index);
    // Both ends count, so min_size 4 and max_size 10 give 7 sizes, 4 to 10.
    auto span = static_cast<std::uint64_t>(plan.max_size - plan.min_size + 1);
    int length = plan.min_size + static_cast<int>(splitmix(state) % span);
    if (index < 2)
        length = index == 0 ? plan.min_size : plan.max_size;
    std::string message(static_cast<size_t>(length), '\0');
    // Each generator step fills eight bytes, lowest first, and the last group is cut short.
    for (size_t i = 0; i < message.size(); i += 8) {
        std::uint64_t bits = splitmix(state);
        for (size_t j = 0; j < 8 && i + j < message.size(); j++)
            message[i + j] = static_cast<char>(bits >> (8 * j));
    }
    return message;
}

std::uint64_t message_hash(const std::string& message)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : message)
        hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}
