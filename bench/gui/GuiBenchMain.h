#pragma once

// The desktop program's benchmarks run inside its application object on the
// offscreen platform. Any dialog is refused and noted, so that a benchmark
// can report that it measured an error path instead of its case.

#include "app/GuiApp.h"
#include "common/ModalDialogs.h"

#include <benchmark/benchmark.h>

#include <QDialog>

inline bool dialog_seen = false;

inline int run_gui_benchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    // The program would take any argument left for a file to open.
    int app_argc = 1;
    GuiApp app(app_argc, argv);
    set_modal_dialog_observer([](QDialog& dialog) {
        dialog_seen = true;
        dialog.reject();
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
