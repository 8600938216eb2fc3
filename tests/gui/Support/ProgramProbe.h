#pragma once

#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/UndoScope.h"

#include <QAction>
#include <QtTest>

// What a test of the running program reaches: its main window, a named child
// of it, its document, and an edit that leaves the document unsaved.
namespace program_probe {

inline MainWindow& window()
{
    return *GuiApp::instance()->get_main_window();
}

inline CoreModel& document()
{
    return *GuiApp::instance()->get_core_model();
}

// A child the form names; a missing one ends the test program, as every
// later step would only fail for the same reason.
template <typename T = QAction>
T* child(const char* name)
{
    T* found = window().findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

inline void edit_circuit()
{
    UndoScope scope(document(), "Add circuit comment");
    QVERIFY(!scope.is_refused());
    document().get_current_circuit()->add_comment("note");
}

} // namespace program_probe
