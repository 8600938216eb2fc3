#include "ModalDialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QTimer>

namespace {

ModalDialogObserver& observer()
{
    static ModalDialogObserver current;
    return current;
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
    return dialog.exec();
}
