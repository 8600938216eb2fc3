#pragma once

#include "app/GuiApp.h"

#include <QtTest>

// The main of a QtTest program that needs the program's own application
// object: one GuiApp for the whole process, as in the program.
#define TAVRION_GUI_APP_TEST_MAIN(TestClass)                                                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        GuiApp app(argc, argv);                                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
