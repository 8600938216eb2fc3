/*
 * Connects the document's signals to the canvas and the main window, and checks each newly shown
 * circuit for nets with too few ports. The document announces that it leaves a circuit, wants the
 * layout, builds a view or has shown a circuit; the canvas then clears, stores or makes its items.
 * Only after the new items are in place do other windows hear of the circuit and does the net
 * check run. That check may ask the user and then edit the circuit as one undo step.
 */
#include "app/GuiApp.h"

#include "Circuit/Net.h"
#include "Support/TextUtils.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "common/ModalDialogs.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "document/UndoScope.h"
#include "simulation/SignalAnalyzer.h"

#include <QMessageBox>
#include <QStatusBar>
#include <QStringList>

void GuiApp::_connect_document()
{
    CoreModel* document = _core_model.get();
    GuiCircuit* canvas = _gui_circuit.get();
    // before_level_change stores a view for each circuit that is left, and those circuits go with
    // the old root, so the stored views are dropped too.
    connect(document, &CoreModel::document_replaced, _main_window, [this] {
        _main_window->forget_views();
        // Their parts are gone with the old root; paths would find namesakes
        // in the new one.
        close_component_windows();
    });
    connect(document, &CoreModel::leaving_shown_circuit, canvas, &GuiCircuit::clear);
    connect(document, &CoreModel::layout_wanted, canvas, &GuiCircuit::store_layout);
    connect(document, &CoreModel::building_view, canvas, [canvas](bool layout_read) {
        // The items come first in both cases, since the layout or the view is applied to them.
        // layout_read picks the restore that can report layout errors.
        canvas->_create_items(layout_read);
        if (layout_read)
            canvas->restore_layout_reporting_errors();
        else
            canvas->restore_view();
    });
    connect(document, &CoreModel::circuit_shown, canvas, [this, canvas] {
        // The items were made quietly; windows that follow the circuit hear
        // of the new one once.
        emit canvas->circuit_changed();
        // Runs after circuit_changed, so the windows already follow the new circuit when the
        // question box opens or nets are removed.
        _check_nets();
    });
    connect(document, &CoreModel::status_changed, _main_window,
            [this](const QString& text) { _main_window->statusBar()->showMessage(text); });
    connect(document, &CoreModel::saved, _main_window, [this] {
        _main_window->update_circuit_path();
        _main_window->update_window_title();
    });
    connect(document, &CoreModel::undo_redo_changed, _main_window, &MainWindow::set_undo_redo_enabled);
    // Not at the canvas's signals: an edit need not send one (a note
    // deleted), and during the edit its step may still be dropped.
    connect(document, &CoreModel::edit_ended, _main_window, &MainWindow::update_window_title);
    connect(document, &CoreModel::traces_kept, _main_window, &MainWindow::update_window_title);
    document->set_analyzer_traces(_signal_analyzer);
}

void GuiApp::_check_nets()
{
    QStringList names;
    for (GuiNet* net : _gui_circuit->nets()) {
        // Nets with two or more ports pass; those with one or none are listed.
        if (net->port_count() > 1)
            continue;
        // The selection marks the listed nets on the canvas behind the box, and it stays if the
        // user answers No.
        net->set_selected(true);
        names << QString::fromStdString(visible_text(net->get_net()->get_name()));
    }
    if (names.isEmpty())
        return;
    const QString text = QStringLiteral("There are graphical inconsistencies for some nets in this circuit.\n")
                         + QStringLiteral("The following nets have a graphical representation, but contain one or "
                                          "zero ports:\n")
                         + names.join(QStringLiteral(", ")) + QStringLiteral("\n")
                         + QStringLiteral("The recommended action is to remove these nets and recreate them "
                                          "manually.\n")
                         + QStringLiteral("Shall I remove these for you?");
    QMessageBox question(QMessageBox::Question, QStringLiteral("Net inconsistencies"), text,
                         QMessageBox::Yes | QMessageBox::No, _main_window);
    question.setDefaultButton(QMessageBox::NoButton);
    if (run_modal_dialog(question) != QMessageBox::Yes)
        return;
    // Opened only after the answer, so no undo step is pending while the box waits.
    UndoScope scope(*_core_model, "Delete \"too few port\" - nets.");
    if (scope.is_refused())
        return;
    // The limit of 2 goes with the port_count test above; change both together. The call gets no
    // list of the names shown, so the two have to agree on which nets are meant.
    _core_model->get_current_circuit()->remove_small_nets(2);
}
