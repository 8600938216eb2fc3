#include "ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

ModalDialogObserver& observer()
{
    static ModalDialogObserver current;
    return current;
}

// The window the program last asked to make active, until some window has
// become active since. The window system answers such a request later: till
// then the window active before (or a dialog just closed) still counts as
// active, and a dialog opened meanwhile (a box about what the window was
// raised to show, the question about what a file dialog just chose) belongs
// over the window asked for.
QPointer<QWidget>& asked_active()
{
    static QPointer<QWidget> window;
    return window;
}

// The window a dialog is opened over: the one asked to become active, else
// the active one, else its parent's.
QWidget* window_under(QDialog& dialog)
{
    if (QWidget* asked = asked_active(); asked && asked->isVisible())
        return asked;
    QWidget* active = QApplication::activeWindow();
    if (active && active != &dialog && active->isVisible())
        return active;
    if (QWidget* parent = dialog.parentWidget(); parent && parent->window()->isVisible())
        return parent->window();
    return nullptr;
}

} // namespace

void activate_window(QWidget& widget)
{
    static const bool answers_watched = [] {
        // A window of the program that has become active is the window
        // system's answer, to this request or to the user. Losing the focus
        // to another program is none.
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
            if (now)
                asked_active() = nullptr;
        });
        return true;
    }();
    (void)answers_watched;
    QWidget* window = widget.window();
    window->activateWindow();
    if (!window->isActiveWindow())
        asked_active() = window;
}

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
    if (under && under->isVisible())
        activate_window(*under);
    return result;
}
