/*
 * Names the `icons` resource collection, which makes the linker keep its data.
 */
#include "GuiResources.h"

#include <QtGlobal>

void init_gui_resources()
{
    Q_INIT_RESOURCE(icons);
}
