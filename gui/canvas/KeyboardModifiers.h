#pragma once

#include <Qt>

#include <optional>

// The keyboard modifiers the canvas acts on: the application's current ones,
// read at the call rather than taken from an event. Tests cannot hold a real
// key on the offscreen platform, so they set the modifiers here instead; every
// canvas reading goes through `current_keyboard_modifiers`.
Qt::KeyboardModifiers current_keyboard_modifiers();
// With a value, `current_keyboard_modifiers` gives it until it is set back to
// nothing.
void set_keyboard_modifiers_for_test(std::optional<Qt::KeyboardModifiers> modifiers);
