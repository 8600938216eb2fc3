#include "tools/JedecFlashWindow.h"

#include "tools/LogicEditor.h"

JedecFlashWindow::JedecFlashWindow(GuiApp*, QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("JedecFlashWindow"));
    setWindowTitle(tr("JEDEC Flash"));
}

void JedecFlashWindow::open_for(const QString& pld_path, LogicEditor* editor)
{
    _pld_path = pld_path;
    _logic_editor = editor;
    show();
}

LogicEditor* JedecFlashWindow::logic_editor() const
{
    return _logic_editor;
}
