#pragma once

#include "Support/TestMain.h"
#include "app/GuiApp.h"

#include <QtTest>

// The main of a QtTest program that needs the program's own application
// object: one GuiApp for the whole process, as in the program. A Qt warning,
// from the start of the application to its end, fails the test.
#define TAVRION_GUI_APP_TEST_MAIN(TestClass)                                                                           \
    TAVRION_GATED_TEST_MAIN(TestClass, GuiApp app(argc, argv); app.setAttribute(Qt::AA_Use96Dpi, true);)
