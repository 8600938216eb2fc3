#include "tools/NetListWindow.h"

NetListWindow::NetListWindow(GuiApp*, QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("NetListWindow"));
    setWindowTitle(tr("Nets"));
}

void NetListWindow::rebuild() {}
