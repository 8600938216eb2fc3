#include "tools/FindWindow_.h"

FindWindow_::FindWindow_(GuiApp*, QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(tr("Find"));
}

void FindWindow_::set_net_mode() {}

void FindWindow_::set_port_mode() {}

void FindWindow_::set_component_mode() {}
