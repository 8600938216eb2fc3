/*
 * Supplies the main function for test programs, so that they share one order of steps. The message
 * gate is installed before the application and the test object are made. Both live in an inner
 * block, where the application comes first and is therefore destroyed last, after the test object
 * that may use it. Only when both are gone does the gate's finish() turn the test's result into
 * the exit code.
 */
#pragma once

#include "Support/QtMessageGate.h"

#include <QApplication>
#include <QtTest>

// The main of a QtTest program with a Qt warning failing the test; the
// statements after the test class make the application object, if any.
#define TAVRION_GATED_TEST_MAIN(TestClass, ...)                                                                        \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qt_message_gate::install();                                                                                    \
        int code = 0;                                                                                                  \
        {                                                                                                              \
            __VA_ARGS__                                                                                                \
            TestClass test;                                                                                            \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            code = qt_message_gate::exec(test, argc, argv);                                                            \
        }                                                                                                              \
        return qt_message_gate::finish(code);                                                                          \
    }

// QTEST_MAIN and QTEST_APPLESS_MAIN with a Qt warning failing the test.
#define TAVRION_GUI_TEST_MAIN(TestClass)                                                                               \
    TAVRION_GATED_TEST_MAIN(TestClass, QApplication app(argc, argv); app.setAttribute(Qt::AA_Use96Dpi, true);)
// Passes no statements, so the test runs without an application object. A test that makes widgets
// needs the macro above, as Qt aborts when a widget is made without a QApplication.
#define TAVRION_GUI_APPLESS_TEST_MAIN(TestClass) TAVRION_GATED_TEST_MAIN(TestClass)
