/*
 * Shows a not-built message for the set-up screen and returns 0, ending the session.
 */
#include "game/lobby_seam.h"

#include "ui/message_box.h"

int game_setup_screen()
{
    message_box("The game set-up screen\nis not built yet.");
    return 0;
}
