// Datafiles are loaded by Allegro, whose loader and drawing functions trust
// every size and count in the file: a damaged file can crash them, make them
// free memory twice or loop. So the file is read once and its structure
// checked in our own code (datafile_check), and those bytes are then
// loaded, each of their objects used once and unloaded, in a child process
// (the same program, started afresh with the request in its environment and
// the bytes as its standard input, which it carries out before main) set up
// as the game is; only when the child got through does the game load those
// same bytes. The same bytes loaded again right after need no second child.
#pragma once

#include <allegro.h>

// What the child may take before the file counts as damaged: seconds of
// processor time (a busy machine slows a sound file's child down, but does
// not make it spin), seconds on the clock for a child that waits on
// something instead, and memory beyond what the game holds (sizes in a
// damaged file can ask for gigabytes, which must not make the machine swap).
const int DATAFILE_PROBE_SECONDS = 5;
const int DATAFILE_PROBE_CLOCK_SECONDS = 60;
const long DATAFILE_PROBE_MEMORY = 512L << 20;

// The loaded datafile, or none when it is missing, damaged or the child
// failed. "file.dat#object" loads a nested datafile of file.dat, as Allegro
// does, from the bytes checked.
DATAFILE *load_datafile_guarded(const char *path);

// Uses every object once as the game may: each image and sprite drawn,
// every glyph of each font; nested datafiles too. The target is at least
// DATAFILE_GLYPH_LIMIT pixels square for the glyphs to be drawn whole.
void draw_datafile_objects(const DATAFILE *dat, BITMAP *target);
