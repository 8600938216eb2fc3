#pragma once

#include <QPointF>

#include <string>

class Circuit;
class CircuitScene;
class GuiCircuit;
class Component;
class GuiComment;
class GuiNetStub;
class GuiNode;
class GuiPort;
class LaidOutCircuit;
struct CopiedNode;
class ParaMap;

// Brings new components and comments into the shown circuit and onto the
// canvas. The callers open the edit. Default names count up while the scene
// lives and are never handed out twice.
class ElementCreator {
public:
    ElementCreator(GuiCircuit& canvas, CircuitScene* scene);

    // An empty or taken name becomes "c%d"; none when the user cancelled.
    // Throws Error for a type that is neither a library part, "Circuit", a
    // circuit file nor a declaration of the shown circuit.
    GuiNode* add_component(const std::string& type, QPointF point, const std::string& name, const ParaMap& params);
    // The same with the sub-circuit declarations of `declaring` as well,
    // which a copied part brings from the circuit it was copied in.
    GuiNode* add_component(const Circuit* declaring, const std::string& type, QPointF point, const std::string& name,
                           const ParaMap& params);
    // A copied part, placed where its record says, named as add_component
    // names it.
    GuiNode* add_component_from_record(const CopiedNode& record, const std::string& name);
    // A circuit port of the kind ("Input Pin", "Output Port", ...) named
    // "p%d"; a port of width 0 asks the user for its width first. None when
    // the user cancelled.
    GuiPort* add_port(const std::string& kind, QPointF point, int width);
    // A new stub registered in the shown circuit, its item at the point.
    GuiNetStub* add_net_stub(QPointF point);
    // "NetStub" makes a stub, any other kind a port of the circuit.
    GuiPort* add_port_or_stub(const std::string& kind, QPointF point, int width);
    // "Note", "Label" or "Box"; any other kind stays a note.
    GuiComment* add_comment_of_kind(const std::string& kind, QPointF point);

private:
    std::string _unique_name(const std::string& name);
    std::string _unique_port_name();
    Component* _create_component(const Circuit* declaring, const std::string& type, const std::string& name,
                                 const ParaMap& params);
    Component* _instantiate_declaration(const Circuit* declaring, const std::string& type, const std::string& name);
    Component* _create_library_component(const std::string& type, const std::string& name, const ParaMap& params);
    Component* _create_local_circuit(const std::string& name);
    Component* _import_circuit_file(const std::string& file, const std::string& name);
    // The shown circuit declares the circuit's type, from a copy of it when
    // it did not.
    void _ensure_declaration(Circuit* circuit);
    // The accepted one-word type name, or empty after a cancel or a refused
    // name (the canvas has flashed).
    std::string _ask_type_name(const QString& label, const QString& suggestion);

    GuiCircuit& _canvas;
    CircuitScene* _scene;
    int _component_counter = 1;
    int _port_counter = 1;
};
