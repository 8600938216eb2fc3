#pragma once

#include <QApplication>
#include <QString>

#include <memory>

class CoreModel;
class GuiCircuit;
class LogWindow;
class MainWindow;
class SignalAnalyzer;

// The program's application object. It owns the document and the canvas
// model, and every other part of the program reaches the windows and the
// document through the one instance. The windows are created by the main
// window's code; until then their accessors give null and callers skip them.
class GuiApp : public QApplication {
    Q_OBJECT

public:
    GuiApp(int& argc, char** argv);
    ~GuiApp() override;

    // Null before construction and after destruction.
    static GuiApp* instance();

    MainWindow* get_main_window() const { return _main_window; }
    CoreModel* get_core_model() const { return _core_model.get(); }
    GuiCircuit* get_gui_circuit() const { return _gui_circuit.get(); }
    SignalAnalyzer* get_signal_analyzer() const { return _signal_analyzer; }
    LogWindow* get_log_window() const { return _log_window; }

    // A file dialog with the main window as parent; mode 0 opens, 1 saves.
    // Gives the chosen path, or an empty one when cancelled.
    QString run_file_dialog(const QString& title, const QString& filter, int mode, const QString& preset);

private:
    void _create_windows();

    MainWindow* _main_window = nullptr;
    std::unique_ptr<CoreModel> _core_model;
    std::unique_ptr<GuiCircuit> _gui_circuit;
    SignalAnalyzer* _signal_analyzer = nullptr;
    LogWindow* _log_window = nullptr;
};
