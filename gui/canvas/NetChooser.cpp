/*
 * Runs a modal dialog and resolves the first path picked in it to a net of the shown circuit;
 * further picks are ignored.
 */
#include "canvas/NetChooser.h"

#include "Support/TextUtils.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "common/ModalDialogs.h"
#include "common/ElementSelectDialog.h"

Net* choose_net(CoreModel& document, const std::string& action_name)
{
    ElementSelectDialog dialog(document.get_current_circuit(), ElementSelectDialog::nets);
    run_modal_dialog(dialog);
    LaidOutCircuit* shown = document.get_current_circuit();
    if (dialog.selected_nets().empty() || !shown)
        return nullptr;
    const std::string& path = dialog.selected_nets().front();
    // A dot marks a path into a sub-circuit: "n1" is looked up, "sub.n1" is refused before the
    // lookup.
    if (path.find('.') != std::string::npos) {
        DisplayCritical(action_name, "The net '" + visible_text(path) +
                                         "' lies inside a sub-circuit: only a net of the shown circuit can be "
                                         "connected here.");
        return nullptr;
    }
    return shown->find_net_by_path(path);
}
