#pragma once

#include <functional>

class QDialog;
class QWidget;

// Every message box and file dialog of the program runs through here: one
// place where a dialog becomes application-modal and waits for its answer,
// and one place a test watches, so that a test answers each dialog instead of
// blocking on it.

// Called with each dialog once it is shown and its own event loop runs, on
// the GUI thread. The GUI tests install one that answers the dialog.
using ModalDialogObserver = std::function<void(QDialog& dialog)>;

// Replaces the observer; an empty one removes it.
void set_modal_dialog_observer(ModalDialogObserver observer);

// Makes the widget's window the active one, as QWidget::activateWindow does.
// The window system answers later: a dialog shown before it has is opened
// over this window all the same, and gives the keyboard back to it.
void activate_window(QWidget& widget);

// Shows the dialog application-modal and returns its result when it closes;
// the window it was opened over then has the keyboard again.
// A file dialog is Qt's own rather than the desktop's, so that its state can
// be saved and restored and it behaves the same on every desktop.
int run_modal_dialog(QDialog& dialog);
