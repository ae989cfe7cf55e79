// Allegro without a display for every test of this program: the settings
// functions and the colour helpers need it installed.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

class AllegroEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0); }
    void TearDown() override { allegro_exit(); }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new AllegroEnvironment);

}  // namespace
