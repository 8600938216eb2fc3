#pragma once

#include "Support/QtMessageGate.h"
#include "app/GuiApp.h"

#include <QtTest>

// The main of a QtTest program that needs the program's own application
// object: one GuiApp for the whole process, as in the program. A Qt warning,
// from the start of the application to its end, fails the test.
#define TAVRION_GUI_APP_TEST_MAIN(TestClass)                                                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qt_message_gate::install();                                                                                    \
        int code = 0;                                                                                                  \
        {                                                                                                              \
            GuiApp app(argc, argv);                                                                                    \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
            TestClass test;                                                                                            \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            code = qt_message_gate::exec(test, argc, argv);                                                            \
        }                                                                                                              \
        return qt_message_gate::finish(code);                                                                          \
    }
