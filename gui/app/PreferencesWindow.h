#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class PreferencesWindow;
}

// The program's settings window: the text editor that opens test-sequence
// files, kept under "preferred_text_editor". A window of its own without a
// parent. Only a program that can be started is stored: OK is enabled exactly
// while the text names one.
class PreferencesWindow : public QFrame {
    Q_OBJECT

public:
    PreferencesWindow();
    ~PreferencesWindow() override;

    // Shows the stored editor (empty when none) and checks it.
    void load_settings();
    void check_text_editor(const QString& text);

private slots:
    void on_text_editor_line_edit_textChanged(const QString& text);
    void on_ok_button_clicked();
    void on_cancel_button_clicked();

private:
    Ui::PreferencesWindow* ui;
};
