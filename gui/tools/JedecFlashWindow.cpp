#include "tools/JedecFlashWindow.h"

JedecFlashWindow::JedecFlashWindow(GuiApp*, QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("JedecFlashWindow"));
    setWindowTitle(tr("JEDEC Flash"));
}
