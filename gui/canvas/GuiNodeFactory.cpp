#include "canvas/GuiNodeFactory.h"

#include "canvas/GuiNode.h"

GuiNode* GuiNodeFactory::create(Component* component) const
{
    return new GuiNode(_app, component);
}
