#pragma once

#include <QJsonObject>

#include <memory>
#include <string>
#include <vector>

class CoreModel;
class CommentableGuiElement;
class GuiComment;
class GuiNet;
class GuiNode;
class GuiPort;
class LaidOutCircuit;

// The comment of a copied item, or a free comment itself.
struct CopiedComment {
    std::string text;
    QJsonObject layout;
    double x = 0;
    double y = 0;
};

struct CopiedNode {
    std::string type_name;
    std::string instance_name;
    std::string parameters;
    QJsonObject node_layout;
    CopiedComment comment;
    // For a part of a declared type, a circuit without parent holding copies
    // of the declarations of the circuit shown when the node was copied; null
    // for a part of the component table. The nodes of one copy share it,
    // since they were all copied from the same circuit.
    std::shared_ptr<LaidOutCircuit> circuit;
};

struct CopiedPort {
    // "NetStub", or "Input ", "Output " or "Inout " followed by "Pin" or "Port".
    std::string kind;
    std::string name;
    // 0 for a net stub.
    int width = 0;
    double x = 0;
    double y = 0;
    CopiedComment comment;
};

struct CopiedNet {
    std::string name;
    QJsonObject layout;
    double x = 0;
    double y = 0;
    std::string comment_text;
    QJsonObject comment_layout;
    double comment_x = 0;
    double comment_y = 0;
};

// The canvas's own clipboard. Copy clears it and adds every selected item;
// paste reads the records back. The records hold texts and layouts as JSON,
// never pointers into the canvas or the circuit, so they stay valid after
// the copied items are deleted, undone or left behind by navigation.
class CopyBuffer {
public:
    explicit CopyBuffer(CoreModel* document) : _document(document) {}
    CopyBuffer(const CopyBuffer&) = delete;
    CopyBuffer& operator=(const CopyBuffer&) = delete;

    void clear();

    const std::vector<CopiedNode>& get_nodes() const { return _nodes; }
    const std::vector<CopiedPort>& get_ports() const { return _ports; }
    const std::vector<CopiedComment>& get_comments() const { return _comments; }
    const std::vector<CopiedNet>& get_nets() const { return _nets; }
    int get_paste_count() const { return _paste_count; }
    void increment_paste_count() { ++_paste_count; }

    void add_node(GuiNode* node);
    // A circuit-level port item; a net stub is one without a core port.
    void add_port(GuiPort* item);
    // A free comment.
    void add_comment(GuiComment* item);
    void add_net(GuiNet* net);

private:
    static CopiedComment _copy_comment(GuiComment* item);
    static CopiedComment _attached_comment(const CommentableGuiElement& owner);
    std::shared_ptr<LaidOutCircuit> _shown_circuit_copy();

    std::vector<CopiedNode> _nodes;
    std::vector<CopiedPort> _ports;
    std::vector<CopiedComment> _comments;
    std::vector<CopiedNet> _nets;
    int _paste_count = 0;
    CoreModel* _document;
    // The copy made for the nodes added since the last clear, and the
    // circuit it was made from.
    std::shared_ptr<LaidOutCircuit> _circuit_copy;
    const LaidOutCircuit* _copied_from = nullptr;
};
