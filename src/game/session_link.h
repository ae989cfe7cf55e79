// Hands network play the game's side of its link: the command executor and
// the session facts it reads. Installed once at start-up, before any session.
#pragma once

void install_game_link();
