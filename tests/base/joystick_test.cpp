#include "base/joystick.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <iterator>
#include <vector>

namespace {

// A pad of two joysticks with two and four buttons, installed through the
// system driver's joystick list as Allegro's own drivers are. Its poll
// reports the buttons in `polled_down`, so what was in joy[] before a poll is
// stale.
struct BUTTON {
    int joystick, button;
};
std::vector<BUTTON> polled_down;

int pad_init()
{
    num_joysticks = 2;
    joy[0].num_buttons = 2;
    joy[1].num_buttons = 4;
    return 0;
}

void pad_exit() {}

void set_all_buttons(int down)
{
    for (int j = 0; j < MAX_JOYSTICKS; j++)
        for (JOYSTICK_BUTTON_INFO &button : joy[j].button)
            button.b = down;
}

int pad_poll()
{
    set_all_buttons(0);
    for (BUTTON b : polled_down)
        joy[b.joystick].button[b.button].b = 1;
    return 0;
}

const int TEST_PAD = AL_ID('T', 'P', 'A', 'D');
JOYSTICK_DRIVER pad;
_DRIVER_INFO pad_list[] = {{TEST_PAD, &pad, 0}, {0, nullptr, 0}};

class Joystick : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
        system_list = system_driver->joystick_drivers;
    }
    void TearDown() override
    {
        remove_joystick();
        system_driver->joystick_drivers = system_list;
        set_all_buttons(0);
        allegro_exit();
    }
    static void install_pad()
    {
        pad.id = TEST_PAD;
        pad.name = pad.desc = pad.ascii_name = "Test pad";
        pad.init = pad_init;
        pad.exit = pad_exit;
        pad.poll = pad_poll;
        system_driver->joystick_drivers = [] { return pad_list; };
        ASSERT_EQ(install_joystick(TEST_PAD), 0) << allegro_error;
        ASSERT_EQ(num_joysticks, 2);
    }

    _DRIVER_INFO *(*system_list)() = nullptr;
};

TEST_F(Joystick, NoJoystickReadsNothing)
{
    joy[0].num_buttons = 1;
    set_all_buttons(1);
    EXPECT_EQ(joystick_button_pressed(), 0);
}

TEST_F(Joystick, AnyButtonDownAfterThePollCounts)
{
    ASSERT_NO_FATAL_FAILURE(install_pad());
    const struct {
        std::vector<BUTTON> down;
        int expected;
    } cases[] = {
        {{}, 0},
        {{{0, 0}}, -1},
        {{{1, 3}}, -1},          // the last button of the last joystick
        {{{0, 1}, {1, 0}}, -1},
        {{{0, 2}}, 0},           // past the buttons joystick 0 has
        {{{2, 0}}, 0},           // a joystick that is not there
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        polled_down = cases[i].down;
        set_all_buttons(cases[i].expected == 0);   // the opposite, until the poll
        EXPECT_EQ(joystick_button_pressed(), cases[i].expected) << "case " << i;
    }
}

} // namespace
