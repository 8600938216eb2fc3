#include "ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

namespace {

ModalDialogObserver& observer()
{
    static ModalDialogObserver current;
    return current;
}

// The window the last dialog gave the keyboard back to. It becomes active
// only once the window system says so, after a dialog that follows at once
// (a file dialog, then the name of what it chose) has already opened.
QPointer<QWidget>& returned_to()
{
    static QPointer<QWidget> window;
    return window;
}

// The window a dialog is opened over: the active one, else its parent's, else
// the one the dialog before it returned to. A dialog just closed may still
// count as active until the window system says otherwise.
QWidget* window_under(QDialog& dialog)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != &dialog && active->isVisible())
        return active;
    if (QWidget* parent = dialog.parentWidget(); parent && parent->window()->isVisible())
        return parent->window();
    return returned_to();
}

} // namespace

void set_modal_dialog_observer(ModalDialogObserver new_observer)
{
    observer() = std::move(new_observer);
}

int run_modal_dialog(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    if (auto* file_dialog = qobject_cast<QFileDialog*>(&dialog))
        file_dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    if (observer()) {
        // A zero timer fires inside the dialog's own event loop, after it is
        // shown and has become the active modal widget.
        QTimer::singleShot(0, &dialog, [&dialog] {
            if (observer() && dialog.isVisible())
                observer()(dialog);
        });
    }
    const QPointer<QWidget> under = window_under(dialog);
    const int result = dialog.exec();
    // A closed dialog hands the keyboard to nobody unless a window manager
    // gives it to the dialog's parent, and the window's shortcuts (Ctrl+S)
    // would do nothing until it is clicked.
    if (under && under->isVisible()) {
        under->activateWindow();
        returned_to() = under;
    }
    return result;
}
