#include "tools/ComponentBrowser.h"

ComponentBrowser::ComponentBrowser(GuiApp*, QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("ComponentBrowser"));
    setWindowTitle(tr("Component Browser"));
}
