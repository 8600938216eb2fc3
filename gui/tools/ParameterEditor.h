#pragma once

#include <QWidget>

#include <string>

class GuiApp;
class ParaMap;

// The parameter editor of a component as the canvas calls it: it edits the
// map it is given and answers whether the user accepted. The editor's dialog
// comes later; until then it accepts nothing.
class ParameterEditor {
public:
    ParameterEditor(GuiApp*, ParaMap&, const std::string& /*help_text*/, QWidget* /*parent*/) {}
    bool edit() { return false; }
};
