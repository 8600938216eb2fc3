#pragma once

class Component;
class GuiApp;
class GuiNode;

// Makes the canvas item of a component: gates, sources, buffers, the
// flip-flop, the demultiplexer with single-bit ports and the pull resistors
// as symbols, everything else as a box.
class GuiNodeFactory {
public:
    explicit GuiNodeFactory(GuiApp* app) : _app(app) {}

    GuiNode* create(Component* component) const;

private:
    GuiApp* _app;
};
