#pragma once

#include "Support/QtMessageGate.h"

#include <QApplication>
#include <QtTest>

// QTEST_MAIN and QTEST_APPLESS_MAIN with a Qt warning failing the test.
#define TAVRION_GUI_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qt_message_gate::install();                                                                                    \
        int code = 0;                                                                                                  \
        {                                                                                                              \
            QApplication app(argc, argv);                                                                              \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
            TestClass test;                                                                                            \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            code = qt_message_gate::exec(test, argc, argv);                                                            \
        }                                                                                                              \
        return qt_message_gate::finish(code);                                                                          \
    }

#define TAVRION_GUI_APPLESS_TEST_MAIN(TestClass)                                                                       \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qt_message_gate::install();                                                                                    \
        int code = 0;                                                                                                  \
        {                                                                                                              \
            TestClass test;                                                                                            \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            code = qt_message_gate::exec(test, argc, argv);                                                            \
        }                                                                                                              \
        return qt_message_gate::finish(code);                                                                          \
    }
