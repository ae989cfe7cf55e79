// The chat box's newest line, for tests that check what a step said.
#pragma once

#include "game/session.h"

inline const CHAT_LINE &last_chat_line()
{
    return chat_lines[(chat_next + CHAT_LINE_COUNT - 1) % CHAT_LINE_COUNT];
}
