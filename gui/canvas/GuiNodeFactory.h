#pragma once

class Component;
class GuiCircuit;
class GuiNode;

// Makes the canvas item of a component: gates, sources, buffers, the
// flip-flop, the demultiplexer with single-bit ports and the pull resistors
// as symbols, everything else as a box.
class GuiNodeFactory {
public:
    explicit GuiNodeFactory(GuiCircuit* gui_circuit) : _gui_circuit(gui_circuit) {}

    GuiNode* create(Component* component) const;

private:
    GuiCircuit* _gui_circuit;
};
