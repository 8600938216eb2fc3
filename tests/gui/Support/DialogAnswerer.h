#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class QMenu;
class QWidget;

// Answers the modal dialogs and popup menus of one test.
//
// Every GUI test program watches for modal dialogs and popup menus from the
// moment its application object exists: one that no answerer expects fails
// the running test and is closed, and so is one that stays open after its
// answer, so that no test ever waits on a dialog or a menu. A test that expects dialogs creates
// an answerer and queues one answer per dialog, in the order they come; the
// answerer records what each dialog showed. An answer still queued when the
// answerer goes fails the test.
class DialogAnswerer {
public:
    // What a dialog showed when it was answered.
    struct Seen {
        QString title;
        QString text;
        QString informative_text;
        // The message box's buttons, without mnemonic marks.
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // A popup menu's entries in order, without mnemonic marks; a
        // separator is "|". Those that can be chosen are also listed apart.
        QStringList entries;
        QStringList enabled_entries;
        // The entries shown with a check mark.
        QStringList checked_entries;
        Qt::WindowModality modality = Qt::NonModal;
        bool parentless = false;
        int width = 0;
    };

    DialogAnswerer();
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // The next dialog is answered by clicking its button with this text
    // ("&" marks ignored).
    void press(const QString& button_text);
    // The next dialog is a file dialog; the path is typed as its file name
    // and the dialog accepted.
    void type_path(const QString& path);
    // The next popup menu gets a click on its entry with this text ("&"
    // marks ignored). A click that the menu does not take, as on a disabled
    // entry, is followed by Escape. An entry with a sub-menu opens it, and
    // the sub-menu is the next popup menu to answer.
    void choose(const QString& entry_text);
    // The next popup menu is closed with Escape; a sub-menu closes the menus
    // it was opened from too.
    void dismiss();
    // The next dialog is handed to `step`, which answers it as a user would
    // (fills it in, then closes it through one of its buttons).
    void act(std::function<void(QWidget& dialog)> step);
    // Every dialog that comes when no answer is queued is handed to `step`,
    // however many come, none included: for a test that does not know which
    // dialogs its steps will bring, and takes each one for a finding.
    void act_on_every(std::function<void(QWidget& dialog)> step);

    const QList<Seen>& seen() const { return _seen; }

    // Called by the watch with each dialog or popup menu that becomes active.
    void answer(QWidget& dialog);

private:
    enum class Kind { press, type_path, choose, dismiss, act };
    struct Answer {
        Kind kind;
        QString text;
        std::function<void(QWidget&)> step;
    };

    void _answer_menu(QMenu& menu, const Answer& answer);

    std::deque<Answer> _answers;
    std::function<void(QWidget&)> _every;
    QList<Seen> _seen;
};

// Closes what a test row leaves open, at the row's end, whether the row
// passed or failed: the fixtures of the rows call it when they go. Boxes on
// their way (a refusal is shown after the event that made it) come now, so
// that each fails the row that made it, as does any box or popup menu still
// open, and each is closed; a cell editor still open is closed as Escape
// closes it, without its text, which would otherwise be refused in the next
// row. So a row that fails is reported for itself alone, and the rows after
// it start with nothing open.
void close_what_the_row_left_open();
