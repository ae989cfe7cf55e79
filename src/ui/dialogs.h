// Every menu and dialog array of the program. The static rows hold positions
// relative to a reference point, captions, keys, flags and list getters;
// init_dialogs moves them onto the screen once at start-up and fills in the
// colours, fonts, images and callbacks. The screens that run an array change
// only single fields of it (flags, d1, d2, dp).
#ifndef UI_DIALOGS_H
#define UI_DIALOGS_H

#include <allegro.h>

// Rows of each array, the terminator not counted.
enum {
    CONFIRM_ROWS = 7, MAIN_MENU_ROWS = 8, MESSAGE_ROWS = 8, GAME_MENU_ROWS = 9,
    OPTIONS_MENU_ROWS = 9, GAME_TYPE_ROWS = 8, DISPLAY_ROWS = 18, NETWORK_ROWS = 12,
    GAME_SETUP_ROWS = 52, SOUND_ROWS = 15, RESUME_QUIT_ROWS = 6, KEYBOARD_ROWS = 73,
    MENU_BUTTON_ROWS = 1, ICON_BUTTON_ROWS = 1
};

// First rows of the repeated groups of the game set-up screen.
enum {
    SETUP_START = 2, SETUP_CANCEL = 3, SETUP_SEAT_CHECK = 4, SETUP_SEAT_NAME = 12,
    SETUP_AUTO_END_TURN = 20, SETUP_TILESETS = 22, SETUP_START_TILES = 24,
    SETUP_SCORE_EDIT = 26, SETUP_SCORE_LABEL = 33, SETUP_PAWN_EDIT = 40,
    SETUP_PAWN_LABEL = 44
};

// Rows of the on-screen keyboard.
enum { KEYBOARD_OK = 1, KEYBOARD_CANCEL = 2, KEYBOARD_NAME = 4, KEYBOARD_FIRST_KEY = 5 };

extern DIALOG dlg_confirm[];
extern DIALOG dlg_main_menu[];
extern DIALOG dlg_message[];
extern DIALOG dlg_game_menu[];
extern DIALOG dlg_options_menu[];
extern DIALOG dlg_game_type[];
extern DIALOG dlg_display[];
extern DIALOG dlg_network[];   // row 5's getter is set by the network options dialog
extern DIALOG dlg_game_setup[];
extern DIALOG dlg_sound[];
extern DIALOG dlg_resume_quit[];
extern DIALOG dlg_keyboard[];
extern DIALOG dlg_menu_button[];
extern DIALOG dlg_icon_button[];

// Once, after load_gui_data and before init_screen_update: the colours are
// copied from the slots as the interface loader set them.
void init_dialogs();
// The row-0 box placement (static coordinates are offsets inside a box of
// row 0's size centred on the screen) and the wiring by procedure.
void prepare_dialog(DIALOG *d);

#endif
