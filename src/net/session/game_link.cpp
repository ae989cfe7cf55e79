/*
 * Stores the one installed table as a copy; callers read it back by reference.
 */
#include "net/session/game_link.h"

namespace {

GAME_LINK installed;

}  // namespace

void set_game_link(const GAME_LINK &link)
{
    installed = link;
}

const GAME_LINK &game_link()
{
    return installed;
}
