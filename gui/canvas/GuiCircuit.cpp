#include "canvas/GuiCircuit.h"

#include "Circuit/Net.h"
#include "Error.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "canvas/GuiNet.h"

GuiCircuit::GuiCircuit(GuiApp* app) : _app(app) {}

GuiCircuit::~GuiCircuit() = default;

LaidOutCircuit* GuiCircuit::_shown_circuit() const
{
    CoreModel* document = _app->get_core_model();
    return document ? document->get_current_circuit() : nullptr;
}

void GuiCircuit::build()
{
    _create_items();
    restore_layout_reporting_errors();
    if (MainWindow* window = _app->get_main_window())
        window->update_circuit_path();
    emit circuit_changed();
}

void GuiCircuit::restore_layout_reporting_errors()
{
    try {
        _restore_layout();
    } catch (const Error& error) {
        DisplayCritical("Layout restoration error",
                        format_message("There a layout restoration problem,\ncausing the circuit to be ugly.\n"
                                       "The cause for this is given as:\n\n%s\n\nSorry for the inconvenience.",
                                       error.message.c_str()));
    }
}

void GuiCircuit::_create_items()
{
    LaidOutCircuit* circuit = _shown_circuit();
    if (!circuit)
        return;
    for (Net* net : circuit->get_nets())
        _add_net(net);
}

GuiNet* GuiCircuit::_add_net(Net* net)
{
    auto* item = new GuiNet(net);
    _nets.insert(item);
    // A net the core deletes (an edit, the removal of small nets) takes its
    // drawing with it.
    net->set_deletion_callback([this, item](Net*) {
        _nets.erase(item);
        delete item;
    });
    return item;
}

void GuiCircuit::_restore_layout()
{
    _restore_view();
}

void GuiCircuit::_restore_view()
{
    LaidOutCircuit* circuit = _shown_circuit();
    if (!circuit || !circuit->has_dict("view"))
        return;
    Dict& view = circuit->get_dict("view");
    if (view.empty())
        return;
    // Each number must be there; the view itself is applied by the main window.
    for (const char* key : {"x", "y", "scale", "win.w", "win.h"})
        view.get_double(key);
}

void GuiCircuit::store_layout() {}

void GuiCircuit::store_layout_and_clear()
{
    store_layout();
    clear();
}

void GuiCircuit::clear()
{
    for (GuiNet* item : _nets) {
        item->get_net()->set_deletion_callback({});
        delete item;
    }
    _nets.clear();
}
