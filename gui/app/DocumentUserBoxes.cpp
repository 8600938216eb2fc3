/*
 * Puts the document's messages and questions to the user and hands the answers back as plain
 * values. The message methods pass straight on to the shared box functions, while the two
 * questions build a QMessageBox, run it through run_modal_dialog and compare the clicked button
 * with the accepting one, so any other way out counts as no. The save path comes from the function
 * given at construction.
 */
#include "app/DocumentUserBoxes.h"

#include "common/MessageBoxes.h"
#include "common/ModalDialogs.h"
#include "Support/TextUtils.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

DocumentUserBoxes::DocumentUserBoxes(std::function<QString(const QString& current)> choose_save_path)
    : _choose_save_path(std::move(choose_save_path))
{
}

void DocumentUserBoxes::alert(const std::string& title, const std::string& text)
{
    DisplayAlert(title, text);
}

void DocumentUserBoxes::error(const std::string& title, const std::string& text)
{
    // DisplayError takes a printf-style format, so the text goes in as an argument: a '%' in it,
    // as in a file name like '50%done', would otherwise be read as a conversion.
    DisplayError(title, "%s", text.c_str());
}

void DocumentUserBoxes::warning(const std::string& title, const std::string& text)
{
    DisplayWarning(title, "%s", text.c_str());
}

bool DocumentUserBoxes::recover_changes(bool file_changed_since)
{
    QMessageBox box;
    box.setText(QStringLiteral("Crash data found"));
    // No running copy holds that work (the lock says so): it is a crash's.
    box.setInformativeText(
        QStringLiteral("The program seems to have crashed last time this circuit was edited.\n\n")
        + (file_changed_since ? QStringLiteral("The file has been saved since, by another copy of Tavrion or another "
                                               "program; recovering these changes and saving them replaces that "
                                               "version.\n\n")
                              : QString())
        + QStringLiteral("Most unsaved changes can be recovered.\n\nDo you want to recover these changes?"));
    QPushButton* recover = box.addButton(QStringLiteral("Recover Changes"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Discard Changes"), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    run_modal_dialog(box);
    return box.clickedButton() == recover;
}

QString DocumentUserBoxes::save_path(const QString& current)
{
    // Calling an empty std::function throws, so without one the answer is a null QString.
    return _choose_save_path ? _choose_save_path(current) : QString();
}

bool DocumentUserBoxes::save_together(const std::string& file, const std::vector<std::string>& others)
{
    QString list;
    for (const std::string& other : others)
        list += QString::fromStdString(visible_text(other)) + QStringLiteral("\n");
    // The two-argument arg fills %1 and %2 in one pass, so a file name that itself contains '%2'
    // stays as it is instead of taking in the list.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Save files together?"),
                    QStringLiteral("The changes to '%1' go with unsaved changes to other files:\n\n%2\n"
                                   "Saved alone, it might not open with them as they are on disk. Save them all?")
                        .arg(QString::fromStdString(visible_text(file)), list));
    QPushButton* save = box.addButton(QStringLiteral("Save All"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and the box's close button count as Cancel, and both give false.
    box.setEscapeButton(cancel);
    run_modal_dialog(box);
    return box.clickedButton() == save;
}
