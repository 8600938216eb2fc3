#pragma once

#include <string>

class CoreModel;
class Net;

// Asks the user for a net of the shown circuit in the element selection
// dialog: the first net picked, or none when the dialog was closed without
// one. The dialog also lists the nets inside sub-circuits; a port of the
// shown circuit cannot join one of those, so picking one is refused in a box
// titled after the action and gives none.
Net* choose_net(CoreModel& document, const std::string& action_name);
