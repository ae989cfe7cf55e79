// The click of the dialogs' buttons and the volume sliders' callbacks.
#ifndef UI_GUI_SOUND_H
#define UI_GUI_SOUND_H

struct DIALOG;

// Plays the click sample on MSG_CLICK and MSG_KEY; returns D_O_K.
int gui_click_sound(int msg, DIALOG *d, int c);
// Slider positions 0 to 31 set the volume to 8 times the position.
int digi_volume_slider_changed(void *dp3, int pos);
int midi_volume_slider_changed(void *dp3, int pos);

#endif
