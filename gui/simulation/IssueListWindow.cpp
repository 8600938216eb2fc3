#include "simulation/IssueListWindow.h"

IssueListWindow::IssueListWindow(GuiApp*, QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("IssueListWindow"));
    setWindowTitle(tr("Issue List"));
}
