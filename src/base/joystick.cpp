/*
 * Skips polling when no joystick is present; returns -1 at the first pressed button, else 0.
 */
#include "base/joystick.h"

#include <allegro.h>

int joystick_button_pressed()
{
    if (num_joysticks == 0)
        return 0;
    poll_joystick();
    for (int j = 0; j < num_joysticks; j++)
        for (int b = 0; b < joy[j].num_buttons; b++)
            if (joy[j].button[b].b)
                return -1;
    return 0;
}
