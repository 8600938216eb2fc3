#pragma once

#include <QPointF>

#include <string>

class CircuitScene;
class Component;
class GuiApp;
class GuiComment;
class GuiNetStub;
class GuiNode;
class GuiPort;
class LaidOutCircuit;
class ParaMap;

// Brings new components and comments into the shown circuit and onto the
// canvas. The callers open the edit. Default names count up while the scene
// lives and are never handed out twice.
class ElementCreator {
public:
    ElementCreator(GuiApp* app, CircuitScene* scene);

    // An empty or taken name becomes "c%d"; none when the user cancelled.
    // Throws Error for a type that is neither a library part, "Circuit", a
    // circuit file nor a declaration of the shown circuit.
    GuiNode* add_component(const std::string& type, QPointF point, const std::string& name, const ParaMap& params);
    // A new stub registered in the shown circuit, its item at the point.
    GuiNetStub* add_net_stub(QPointF point);
    // "NetStub" makes a stub; the circuit's own ports and pins are made by
    // their kind text ("Input Pin", "Output Port", ...) once the canvas can
    // create them, and give none until then.
    GuiPort* add_port_or_stub(const std::string& kind, QPointF point, int width);
    // "Note", "Label" or "Box"; any other kind stays a note.
    GuiComment* add_comment_of_kind(const std::string& kind, QPointF point);

private:
    std::string _unique_name(const std::string& name);
    Component* _create_component(const std::string& type, const std::string& name, const ParaMap& params);
    Component* _create_library_component(const std::string& type, const std::string& name, const ParaMap& params);
    Component* _create_local_circuit(const std::string& name);
    Component* _import_circuit_file(const std::string& file, const std::string& name);
    // The accepted one-word type name, or empty after a cancel or a refused
    // name (the canvas has flashed).
    std::string _ask_type_name(const QString& label, const QString& suggestion);

    GuiApp* _app;
    CircuitScene* _scene;
    int _component_counter = 1;
};
