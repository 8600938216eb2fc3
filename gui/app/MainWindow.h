#pragma once

#include <QMainWindow>

// The main window as the document calls it. The main window fills these in;
// until it exists the application has none, and the document skips the calls.
class MainWindow : public QMainWindow {
public:
    using QMainWindow::QMainWindow;

    void set_undo_redo_enabled(bool, bool) {}
    void update_circuit_path() {}
    void update_window_title() {}
};
