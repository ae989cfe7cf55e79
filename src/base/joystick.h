// Joystick button poll; the game never installs the joystick driver itself.
#ifndef APP_JOYSTICK_H
#define APP_JOYSTICK_H

int joystick_button_pressed();   // -1 when any button of any joystick is down

#endif
