/*
 * Watches the test program for modal dialogs and popup menus and answers them from a queue. One
 * ModalWatch, made at application start, learns of each dialog from the program's dialog seam or
 * from its timer and hands it to the answerer then registered, which records it and applies its
 * next answer. With no answerer, or an answer that does not fit, the test fails and the dialog is
 * closed. Answers may open further dialogs in nested event loops, so both classes update their
 * lists before they act.
 */
#include "DialogAnswerer.h"

#include "common/ModalDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

// How long a dialog may stay open after its answer (in ticks of the watch)
// before the test fails and the dialog is closed.
constexpr int watch_interval_ms = 5;
// With a tick every 5 ms, 400 ticks are about two seconds.
constexpr int ticks_allowed_after_answer = 400;
// How many boxes may come one after the other at the end of a row.
constexpr int rounds_for_boxes_on_their_way = 5;

// Records the failure and returns; nothing is thrown, so callers must still close the dialog and
// leave by themselves.
void fail(const QString& message)
{
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

// Rejecting a dialog ends its exec() with the rejected result; a menu is no QDialog and is just
// closed.
void close_dialog(QWidget& widget)
{
    if (auto* dialog = qobject_cast<QDialog*>(&widget))
        dialog->reject();
    else
        widget.close();
}

QString describe(const QWidget& dialog)
{
    QString text;
    if (auto* box = qobject_cast<const QMessageBox*>(&dialog))
        text = box->text();
    // The three texts are filled in by one call, so a "%2" inside a title is not taken for a place
    // to fill.
    return QStringLiteral("'%1' (%2): %3").arg(dialog.windowTitle(), dialog.metaObject()->className(), text);
}

// "&Save" becomes "Save", so tests name buttons and entries by the text a user reads.
QString without_mnemonics(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Sees every modal dialog and popup menu of the test program: dialogs run
// through the program's dialog seam as soon as they run, any other dialog and
// every menu within a tick.
class ModalWatch : public QObject {
public:
    // As a child of the application object, the watch is deleted along with it.
    ModalWatch() : QObject(qApp)
    {
        set_modal_dialog_observer([this](QDialog& dialog) { _handle(dialog); });
        connect(&_timer, &QTimer::timeout, this, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                _handle(*dialog);
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                _handle(*menu);
        });
        _timer.start(watch_interval_ms);
    }

    // The observer holds a pointer to this watch, so it is taken out before the watch is gone.
    ~ModalWatch() override { set_modal_dialog_observer({}); }

    // Not owned; set and cleared by the answerer's constructor and destructor, null between them.
    DialogAnswerer* answerer = nullptr;

private:
    // A dialog already met. The QPointer turns null when the widget is deleted, so the watch never
    // keeps a dangling address.
    struct Handled {
        QPointer<QWidget> dialog;
        int ticks_since = 0;
    };

    // The first call for a dialog answers it; the later ones, from the timer while it stays the
    // active one, only count how long it has been open.
    void _handle(QWidget& dialog)
    {
        if (Handled* handled = _find(dialog)) {
            // Tested for equality, so a dialog that outlives even its closing is reported once, at
            // the 400th tick, and not at each one after.
            if (++handled->ticks_since == ticks_allowed_after_answer) {
                fail(QStringLiteral("Dialog still open after its answer: ") + describe(dialog));
                close_dialog(dialog);
            }
            return;
        }
        // Entered before it is answered: a nested event loop keeps the timer running, and the next
        // tick would otherwise answer the same dialog again.
        _handled.push_back({&dialog, 0});
        if (answerer == nullptr) {
            fail(QStringLiteral("Unexpected dialog ") + describe(dialog));
            close_dialog(dialog);
            return;
        }
        // Answering may run a further dialog in a nested loop; that one
        // is handled in its own turn.
        answerer->answer(dialog);
    }

    Handled* _find(const QWidget& dialog)
    {
        // Entries of deleted widgets go first, so a new dialog that gets an old one's address is
        // not mistaken for it.
        const auto gone = [](const Handled& handled) { return handled.dialog.isNull(); };
        _handled.erase(std::remove_if(_handled.begin(), _handled.end(), gone), _handled.end());
        for (Handled& handled : _handled) {
            if (handled.dialog == &dialog)
                return &handled;
        }
        return nullptr;
    }

    QTimer _timer;
    std::vector<Handled> _handled;
};

ModalWatch* watch = nullptr;

void start_modal_watch()
{
    watch = new ModalWatch;
}

} // namespace

// Qt runs the function while the application object is being constructed, before any test code can
// open a dialog.
Q_COREAPP_STARTUP_FUNCTION(start_modal_watch)

DialogAnswerer::DialogAnswerer()
{
    // One answerer at a time: a second one while the first lives trips the assertion in debug
    // builds.
    Q_ASSERT(watch != nullptr && watch->answerer == nullptr);
    watch->answerer = this;
}

DialogAnswerer::~DialogAnswerer()
{
    // Unregistered first, so a dialog that comes later counts as unexpected and does not reach a
    // destroyed object.
    watch->answerer = nullptr;
    if (!_answers.empty())
        fail(QStringLiteral("%1 expected dialog(s) never came; the next answer was '%2'")
                 .arg(_answers.size())
                 .arg(_answers.front().text));
}

void DialogAnswerer::press(const QString& button_text)
{
    _answers.push_back({Kind::press, button_text, {}});
}

void DialogAnswerer::type_path(const QString& path)
{
    _answers.push_back({Kind::type_path, path, {}});
}

void DialogAnswerer::choose(const QString& entry_text)
{
    _answers.push_back({Kind::choose, entry_text, {}});
}

void DialogAnswerer::dismiss()
{
    _answers.push_back({Kind::dismiss, QString(), {}});
}

void DialogAnswerer::act(std::function<void(QWidget& dialog)> step)
{
    _answers.push_back({Kind::act, QStringLiteral("<act>"), std::move(step)});
}

void DialogAnswerer::act_on_every(std::function<void(QWidget& dialog)> step)
{
    _every = std::move(step);
}

void DialogAnswerer::answer(QWidget& dialog)
{
    // What the dialog shows is recorded before any answer is looked for, so seen() also holds
    // dialogs that fail the test.
    Seen seen;
    seen.title = dialog.windowTitle();
    seen.modality = dialog.windowModality();
    seen.parentless = dialog.parentWidget() == nullptr;
    seen.width = dialog.width();
    auto* menu = qobject_cast<QMenu*>(&dialog);
    if (menu) {
        for (QAction* action : menu->actions()) {
            const QString text = action->isSeparator() ? QStringLiteral("|") : without_mnemonics(action->text());
            seen.entries.append(text);
            if (action->isEnabled() && !action->isSeparator())
                seen.enabled_entries.append(text);
            if (action->isChecked())
                seen.checked_entries.append(text);
        }
    }
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        seen.text = box->text();
        seen.informative_text = box->informativeText();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons.append(without_mnemonics(button->text()));
    }
    _seen.append(seen);

    // Queued answers come first; the step for every dialog gets only those that find the queue
    // empty.
    if (_answers.empty() && _every) {
        _every(dialog);
        return;
    }
    if (_answers.empty()) {
        fail(QStringLiteral("Unexpected dialog ") + describe(dialog));
        close_dialog(dialog);
        return;
    }
    // Copied and taken off the queue before it is used: the answer may bring another dialog, which
    // calls this method again and must find its own answer in front.
    const Answer answer = _answers.front();
    _answers.pop_front();

    // choose and dismiss fit only menus, the other kinds only dialogs. A press that meets a popup
    // menu, for example, uses up its answer and fails here.
    const bool menu_answer = answer.kind == Kind::choose || answer.kind == Kind::dismiss;
    if (menu_answer != (menu != nullptr)) {
        const QString expected = menu_answer ? QStringLiteral("popup menu") : QStringLiteral("dialog");
        fail(QStringLiteral("Expected a %1, got ").arg(expected) + describe(dialog));
        close_dialog(dialog);
        return;
    }
    if (menu) {
        _answer_menu(*menu, answer);
        return;
    }
    if (answer.kind == Kind::act) {
        answer.step(dialog);
        return;
    }
    if (answer.kind == Kind::type_path) {
        auto* file_dialog = qobject_cast<QFileDialog*>(&dialog);
        auto* name_edit = file_dialog ? file_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (name_edit == nullptr) {
            fail(QStringLiteral("Expected a file dialog to type '%1' into, got ").arg(answer.text) + describe(dialog));
            close_dialog(dialog);
            return;
        }
        name_edit->setText(answer.text);
        // QFileDialog makes its accept() protected; called through QDialog, where it is public,
        // the virtual call still reaches the file dialog's own.
        static_cast<QDialog*>(file_dialog)->accept();
        return;
    }
    // Only press is left here. Hidden buttons are passed over, and the first visible one with the
    // text is clicked.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && without_mnemonics(button->text()) == answer.text) {
            button->click();
            return;
        }
    }
    fail(QStringLiteral("No button '%1' on dialog ").arg(answer.text) + describe(dialog));
    close_dialog(dialog);
}

void DialogAnswerer::_answer_menu(QMenu& menu, const Answer& answer)
{
    if (answer.kind == Kind::dismiss) {
        QTest::keyClick(&menu, Qt::Key_Escape);
        // A sub-menu goes with the menus it was opened from, as after a
        // click outside them.
        for (auto* up = qobject_cast<QMenu*>(menu.parentWidget()); up; up = qobject_cast<QMenu*>(up->parentWidget()))
            up->close();
        return;
    }
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && without_mnemonics(action->text()) == answer.text) {
            // Activating the entry opens its sub-menu. The parent menu stays open, and the
            // sub-menu reaches the watch as a popup of its own, which takes the next queued
            // answer.
            if (action->menu() && action->isEnabled()) {
                menu.setActiveAction(action);
                return;
            }
            QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(action).center());
            if (menu.isVisible())
                QTest::keyClick(&menu, Qt::Key_Escape);
            return;
        }
    }
    fail(QStringLiteral("No entry '%1' in popup menu ").arg(answer.text) + describe(menu));
    close_dialog(menu);
}

void close_what_the_row_left_open()
{
    const auto let_boxes_come = [] {
        // A box that opens shows the next one only once it is closed; each
        // round lets one more come.
        for (int round = 0; round < rounds_for_boxes_on_their_way; ++round)
            QCoreApplication::processEvents();
    };
    // Waiting boxes come before the cell editors are closed, and again after, since closing an
    // editor may bring more.
    let_boxes_come();
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (!view)
            continue;
        // The program's views hold no widgets of their own in their cells:
        // a child of the viewport is an open cell editor.
        for (QWidget* editor : view->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (editor->isVisible())
                QTest::keyClick(editor, Qt::Key_Escape);
    }
    let_boxes_come();
    // At most five are closed, one per round, popups before modal dialogs because a popup lies on
    // top. Events are processed after each so that the next can show.
    for (int round = 0; round < rounds_for_boxes_on_their_way; ++round) {
        QWidget* left = QApplication::activePopupWidget();
        if (!left)
            left = QApplication::activeModalWidget();
        if (!left)
            return;
        fail(QStringLiteral("Left open at the end of the row: ") + describe(*left));
        close_dialog(*left);
        QCoreApplication::processEvents();
    }
}
