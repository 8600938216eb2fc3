/*
 * Shows the stored text editor in the form and stores a new one on OK. Loading and typing both
 * lead to the same check, which sets whether OK can be clicked, and the click repeats it before
 * anything is stored. Both buttons hide the window and keep the object with its form.
 */
#include "PreferencesWindow.h"

#include "ui_PreferencesWindow.h"

#include "common/AppSettings.h"
#include "common/ToolPaths.h"

namespace {

const QString editor_key = QStringLiteral("preferred_text_editor");

bool names_program(const QString& text)
{
    return program_exists(text.toStdString());
}

} // namespace

PreferencesWindow::PreferencesWindow() : QFrame(nullptr), ui(new Ui::PreferencesWindow)
{
    // The form binds the slots by name.
    ui->setupUi(this);
    load_settings();
}

PreferencesWindow::~PreferencesWindow()
{
    delete ui;
}

void PreferencesWindow::load_settings()
{
    const QString editor = AppSettings().text(editor_key);
    ui->text_editor_line_edit->setText(editor);
    // setText signals a change only when the text differs from what the field holds, so the check
    // is also made directly.
    check_text_editor(editor);
}

void PreferencesWindow::check_text_editor(const QString& text)
{
    ui->ok_button->setEnabled(names_program(text));
}

void PreferencesWindow::on_text_editor_line_edit_textChanged(const QString& text)
{
    check_text_editor(text);
}

void PreferencesWindow::on_ok_button_clicked()
{
    const QString editor = ui->text_editor_line_edit->text();
    // The program may have gone since the text was typed.
    if (names_program(editor))
        AppSettings().set_text(editor_key, editor);
    hide();
}

void PreferencesWindow::on_cancel_button_clicked()
{
    hide();
    // Replaces the abandoned text with the stored editor.
    load_settings();
}
