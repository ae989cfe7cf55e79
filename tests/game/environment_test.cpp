// Allegro without a display for every test of this program: the settings
// functions and the colour helpers need it installed. Every test starts from
// the built-in rule values, which lobbies, commands and the settings change.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "game/game_options.h"
#include "rules/scoring.h"

namespace {

class AllegroEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0); }
    void TearDown() override { allegro_exit(); }
};

class BuiltInRuleValues : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        const int pawns[PAWN_KINDS] = {7, 1, 1, 1};
        std::copy(pawns, pawns + PAWN_KINDS, pawn_counts);
        std::copy(score_settings_initial, score_settings_initial + SCORE_SETTINGS, score_settings);
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new AllegroEnvironment);
const bool listening = (::testing::UnitTest::GetInstance()->listeners().Append(new BuiltInRuleValues),
                        true);

}  // namespace
