#pragma once

class Component;
class GuiApp;
class GuiNode;

// Makes the canvas item of a component. Every component is drawn as a plain
// box with its ports for now.
class GuiNodeFactory {
public:
    explicit GuiNodeFactory(GuiApp* app) : _app(app) {}

    GuiNode* create(Component* component) const;

private:
    GuiApp* _app;
};
