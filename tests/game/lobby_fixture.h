// A local lobby over a catalogue of Alpha (tiles and start tiles), Big River
// (tiles only) and Castle Start (start tiles only), with its own settings.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "game/lobby.h"
#include "game/session.h"
#include "rules/tileset.h"
#include "ui/dialogs.h"
#include "fresh_settings.h"

namespace lobby_test {

inline DIALOG &row(int index) { return dlg_game_setup[index]; }

class Lobby : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        settings = std::string(here) + "/lobby_test.ini";
        use_fresh_settings(settings);
        ASSERT_EQ(chdir(TEST_DATA_DIR "/../lobby_data"), 0);
        scan_tilesets();
        init_session_state(SESSION_LOCAL);
        for (int i = 0; i < GAME_SETUP_ROWS; i++)
            dlg_game_setup[i].flags = 0;
    }
    void TearDown() override
    {
        free_tile_lines();
        clear_tileset_list();
        ASSERT_EQ(chdir(here), 0);
    }

    void check_seats(std::initializer_list<int> checked)
    {
        for (int i = 0; i < SEAT_COUNT; i++)
            row(SETUP_SEAT_CHECK + i).flags &= ~D_SELECTED;
        for (int i : checked)
            row(SETUP_SEAT_CHECK + i).flags |= D_SELECTED;
        sync_lobby_seats();
        lobby_role_step();
    }

    char here[4096];
    std::string settings;
};

} // namespace lobby_test
