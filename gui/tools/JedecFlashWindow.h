#pragma once

#include <QDockWidget>
#include <QPointer>
#include <QString>

class GuiApp;
class LogicEditor;

// The window that writes fuse maps to a programmer, as the application
// creates it; an empty dock until the programmer's controls come.
class JedecFlashWindow : public QDockWidget {
    Q_OBJECT

public:
    JedecFlashWindow(GuiApp* app, QWidget* parent);

    // Takes the program file path and the editor whose program is written
    // there, and shows the window. Each call replaces both.
    void open_for(const QString& pld_path, LogicEditor* editor);
    // The editor of the last open_for; null before it and once that editor
    // is gone.
    LogicEditor* logic_editor() const;
    const QString& pld_path() const { return _pld_path; }

private:
    QPointer<LogicEditor> _logic_editor;
    QString _pld_path;
};
