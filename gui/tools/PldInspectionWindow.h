#pragma once

#include <QDockWidget>

#include <memory>
#include <string>

class Component;
class CoreModel;
class GuiCircuit;
class GuiNode;
class PldInputViewModel;
class PldInternalsViewModel;

namespace Ui {
class PldInspectionWindow;
}

// A floating window with the inside of one programmable logic device at the
// displayed time: its input pins, each output cell's expression, register,
// output enable and pin, and the global AR and SP expressions. The
// application keeps one per device.
//
// The window knows its device by its dotted path from the root and finds it
// again at every read: an undo, a redo, a rebuild or a new logic program puts
// a new object under the path, which the window then shows. It closes only
// when its device is deleted from the document; while no device is under
// the path (after an undo of its placing, say) it shows nothing.
class PldInspectionWindow : public QDockWidget {
    Q_OBJECT

public:
    // The node is not kept: a rebuild of the canvas replaces it.
    PldInspectionWindow(CoreModel& document, GuiCircuit& canvas, QWidget* parent, Component* device, GuiNode* node);
    ~PldInspectionWindow() override;

    // The device found under the path at the last change of the circuit,
    // null when none was: the application's key for this window, only
    // compared, never followed.
    Component* device() const { return _device; }
    const std::string& device_path() const { return _path; }
    PldInputViewModel* input_model() const { return _input_model.get(); }
    PldInternalsViewModel* internals_model() const { return _internals_model.get(); }

signals:
    // The window now belongs to that device, or to none: the application
    // keeps one window per device by it.
    void moved_to_component(Component* component);
    // Its device was deleted from the document: the application closes the
    // window.
    void closing_for_component(Component* component);

public slots:
    void current_time_changed();
    void component_renamed(Component* component);
    void component_removed(Component* component);
    void circuit_changed();

private slots:
    void on_close_button_clicked();

private:
    void _make_models();
    void _fill_ar_sp();
    void _find_device();

    std::unique_ptr<Ui::PldInspectionWindow> _form;
    CoreModel& _document;
    std::string _path;
    Component* _device;
    std::unique_ptr<PldInputViewModel> _input_model;
    std::unique_ptr<PldInternalsViewModel> _internals_model;
};
