/*
 * Answers which keyboard modifiers are held, from a process-wide override while one is set,
 * otherwise from Qt.
 */
#include "canvas/KeyboardModifiers.h"

#include <QGuiApplication>

namespace {

std::optional<Qt::KeyboardModifiers> test_modifiers;

} // namespace

Qt::KeyboardModifiers current_keyboard_modifiers()
{
    return test_modifiers ? *test_modifiers : QGuiApplication::keyboardModifiers();
}

void set_keyboard_modifiers_for_test(std::optional<Qt::KeyboardModifiers> modifiers)
{
    test_modifiers = modifiers;
}
