// Keyboard polling: the keyboard's queue of key texts, fed from the KeySource, and poll_key.
#pragma once

#include "console/console.h"
#include "console/text.h"

namespace console {

// The most key texts a queue of typed-ahead keys holds: a paste flood or a held-down key must not
// grow it without bound (a PC keyboard buffer holds 15 keys). Keys beyond it are dropped.
constexpr std::size_t kKeyQueueLimit = 4096;

// Moves every event the KeySource has delivered into the console, in order, without waiting:
// keys into the queue, requests into the pending flags. A pause lasts until the next key other
// than Insert (that key is dropped), a Break (which then only ends the pause) or the end of piped
// input.
void take_input(Console& c);

// The next key text, or the empty text when no key is waiting. When standard input is not the
// terminal it waits for the next byte instead: the end of the input ends the program
// (end_program), an input that cannot be read stops it with "Device I/O error"; it returns empty
// early only when a request or signal needs the statement check.
Text poll_key(Console& c);

// Blocks until a key, a request or a signal is there to act on, showing the screen first.
// Key loops call it after an empty poll, so a program waiting for a key uses no processor.
void wait_for_key(Console& c);

// Throws away every key typed ahead: the console's queue and what the KeySource still holds and
// has not delivered. Events not delivered yet are not taken in first: the KeySource keeps the end
// of the input and a signal that ends the run for whoever asks next.
void discard_typed_ahead(Console& c);

// True when something is waiting that a key loop must act on.
bool input_waiting(const Console& c);

}  // namespace console
