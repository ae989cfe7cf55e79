// The game's start-up links it into network play; test programs start
// elsewhere, so they do it before main.
#include "game/session_link.h"

namespace {

const bool linked = (install_game_link(), true);

}  // namespace
