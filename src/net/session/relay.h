// The host's network step: admits newcomers with the welcome sequence and
// relays what clients send, in the order taken, to every peer. A client's
// message is acted on only for that client's own seat.
#pragma once

// The client slot of the message the host took last.
extern int sender_slot;

// Admits at most one newcomer, notes clients lost on a send, then relays
// every waiting message. A game passes the step that a tick would run
// between two commands; it runs before each command taken for a client.
void serve_clients(void (*before_command)() = nullptr);

// Ends the relay's memory of the clients (session start and end).
void reset_relay();
