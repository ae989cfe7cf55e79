// The command executor: the one place that changes the shared session and
// game state. Every peer runs the same commands in the same order.
#pragma once

// Carries out one NUL-terminated command on this peer. Commands come from
// peers, so every number is checked: a command that is malformed, out of
// range or against the rules changes nothing.
void execute_command(const char *command);

// The version every peer of a session must run.
extern const char *const game_version;
