/*
 * Turns the drawing kept in a circuit's Dict records into layout JSON and back, and finds the
 * layout file that goes with a circuit file. Loading runs from _import_layout through
 * load_layout_file and _read_layout_json to load_layout, which finds the object of each record,
 * fills its Dict and has LayoutRecordRepair check the values. layout_to_json gathers the records
 * again for copies, while a save goes through _write_layout_file. A record whose object is gone is
 * traced and skipped; a file that cannot be read is told to the user. The file's name is kept in
 * the "Layout" metadata, its path in a string attribute.
 */
#include "document/LaidOutCircuit.h"

#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Support/AtomicFile.h"
#include "Support/TextUtils.h"
#include "TLog.h"
#include "document/DictJson.h"
#include "document/DocumentUser.h"
#include "document/LayoutOrder.h"
#include "document/LayoutRecordRepair.h"
#include "document/LayoutTextWriter.h"
#include "document/SharedInteriorLayouts.h"
#include "document/NodeLayout.h"
#include "document/NetStub.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace {

QString from_utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Name lookups for one load. The circuit's own lookups scan its lists, which
// made a layout of n records cost n squared.
class LayoutTargets {
public:
    // The tables hold plain pointers taken once, so they serve only while the circuit gains or
    // loses no component or net. load_layout adds net stubs meanwhile, which are in neither table.
    explicit LayoutTargets(const Circuit& circuit)
    {
        for (Component* component : circuit.get_components())
            _components.try_emplace(component->get_name(), component);
        for (Net* net : circuit.get_nets())
            _nets[net->get_name()] = net;
    }

    Component* component(const std::string& name) const
    {
        auto it = _components.find(name);
        return it != _components.end() ? it->second : nullptr;
    }

    // A bare name here; a dotted path through the circuit's own lookup.
    Net* net(const Circuit& circuit, const std::string& path) const
    {
        // Nets inside sub-circuits are not in the table, so a path such as "U1.clk" goes to the
        // circuit, and only a name without a dot gets the quick lookup.
        if (path.find('.') != std::string::npos)
            return circuit.find_net_by_path(path);
        auto it = _nets.find(path);
        return it != _nets.end() ? it->second : nullptr;
    }

private:
    // The first instance of a name, as the circuit's lookup finds it; the
    // latest net of a name, as its path lookup does.
    std::unordered_map<std::string, Component*> _components;
    std::unordered_map<std::string, Net*> _nets;
};

bool is_bare_file_name(const std::string& name)
{
    // "adder.clt" passes; "../adder.clt", "lib\adder.clt" and ".." do not. Both kinds of slash are
    // refused whatever the platform. An empty name passes too, so callers have to test for it.
    return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

}

bool LaidOutCircuit::has_view_record() const
{
    // An empty record still answers has_dict("view"), which is what the copy constructor asks: a
    // circuit whose layout held no view counts as shown there, yet writes no view here.
    return has_dict("view") && !get_dict("view").empty();
}

const Dict* LaidOutCircuit::node_record(const Component& component)
{
    // Asked for every part at every save and snapshot: the keys are made once.
    static const std::string layout_key = "layout";
    static const std::string node_key = "node";
    const auto layout = component.dicts().find(layout_key);
    if (layout == component.dicts().end())
        return nullptr;
    const auto node = layout->second->dicts().find(node_key);
    return node == layout->second->dicts().end() ? nullptr : node->second;
}

QJsonObject LaidOutCircuit::layout_to_json()
{
    if (is_stand_in())
        return _stand_in_layout;
    QJsonArray nodes;
    SharedInteriorLayouts interiors;
    for (Component* component : in_layout_order(get_components())) {
        if (!node_record(*component))
            continue;
        QJsonObject record = NodeLayout::to_json(*component);
        // The component keeps its interior; only the JSON record goes without it, and load_layout
        // has it filled in again by completed(). One helper serves the whole loop, because the
        // sharing is between the parts of this level.
        if (interiors.can_leave_out(*component, record))
            record.remove("circuit");
        nodes.append(record);
    }

    QJsonArray nets;
    for (const Net* net : get_nets())
        if (net->has_dict("layout"))
            nets.append(dict_to_json(net->get_dict("layout")));

    QJsonArray ports;
    for (const Port* port : in_layout_order(get_ports()))
        if (port->has_dict("circuit_layout"))
            ports.append(dict_to_json(port->get_dict("circuit_layout")));
    // Stubs go into the same array as the ports, after them. On loading, a record that matches no
    // port is taken for a stub by its "net_stub" entry. The map yields them in id order, so their
    // order in the layout does not depend on when they were added.
    for (const auto& [id, stub] : _net_stubs)
        if (stub->has_dict("circuit_layout"))
            ports.append(dict_to_json(stub->get_dict("circuit_layout")));

    QJsonArray comments;
    for (const auto& comment : get_comments())
        if (comment->has_dict("layout"))
            comments.append(dict_to_json(comment->get_dict("layout")));

    QJsonArray view;
    if (has_view_record())
        view.append(dict_to_json(get_dict("view")));

    return QJsonObject{{"nodes", nodes}, {"nets", nets}, {"ports", ports}, {"comments", comments}, {"view", view}};
}

bool LaidOutCircuit::save_layout_file(const QString& path)
{
    bool written = true;
    try {
        _write_layout_file(path);
    } catch (const Error& error) {
        if (DocumentUser* told = user())
            told->error("File Write Failure", error.message);
        written = false;
    }
    set_layout_file_path(path);
    return written;
}

void LaidOutCircuit::_write_layout_file(const QString& path)
{
    const std::string target = path.toStdString();
    // The optional lets the file be opened inside the try and used after it, so that the catch
    // rewords refusals of opening and leaves errors of writing as they are.
    std::optional<AtomicFile> file;
    try {
        file.emplace(target);
    } catch (const Error&) {
        // A file marked read-only says so, and a link says where it leads;
        // any other refusal is one of opening.
        if (!file_may_be_replaced(target) || QFileInfo(path).isSymLink())
            throw;
        throw Error("Failed to open the file '%s' for writing.", path_for_message(target).c_str());
    }
    // A failure from here on has its own message, naming the file and the reason.
    LayoutTextWriter::write(*this, *file);
    file->commit();
}

void LaidOutCircuit::load_layout_file(const QString& path)
{
    try {
        const LayoutRecordRepair repairs;
        load_layout(_read_layout_json(path));
        if (const QStringList& repaired = repairs.repaired(); !repaired.isEmpty()) {
            // With 9 repaired places the first 6 are named, followed by " and 3 more"; up to 6 are
            // named in full.
            const int shown = std::min<int>(repaired.size(), 6);
            const QString places = repaired.mid(0, shown).join(QStringLiteral(", ")) +
                                   (repaired.size() > shown ? QStringLiteral(" and %1 more").arg(repaired.size() - shown)
                                                            : QString());
            _alert_layout_load_error(QStringLiteral("The layout file '%1' holds values that are no numbers or lie "
                                                    "beyond any drawing (%2).\nThey were read as their defaults or "
                                                    "brought onto the canvas; the next save writes the values in use.")
                                         .arg(QString::fromStdString(path_for_message(path.toStdString())), places)
                                         .toStdString());
        }
    } catch (const Error& error) {
        // The Error goes no further, so the building of the circuit carries on, without the layout
        // or with the part of it applied so far.
        _alert_layout_load_error(error.message);
    }
}

void LaidOutCircuit::_alert_layout_load_error(const std::string& text) const
{
    if (DocumentUser* told = user())
        told->alert("Layout file load error", text);
}

QJsonObject LaidOutCircuit::_read_layout_json(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Failed to load the layout file '%s'.", path_for_message(path.toStdString()).c_str());
    QJsonParseError parse_error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse_error);
    // Read silently as empty, a damaged file would be overwritten by the next save unnoticed.
    if (parse_error.error != QJsonParseError::NoError)
        throw Error("The layout file '%s' is not valid JSON: %s at offset %d.",
                    path_for_message(path.toStdString()).c_str(), parse_error.errorString().toStdString().c_str(),
                    parse_error.offset);
    if (!document.isObject())
        throw Error("The layout file '%s' does not hold a JSON object.",
                    path_for_message(path.toStdString()).c_str());

    const QJsonObject layout = document.object();
    const std::string intended = layout.value("circuit_name").toString().toStdString();
    const std::string expected = get_file_path();
    // A mismatch is only traced and the layout is still used: its records are matched to this
    // circuit's own objects, so those that fit apply.
    if (!intended.empty() && intended != expected)
        TLog("This layout seems to be intended for circuit '%s', not this ('%s').", intended.c_str(),
             expected.c_str());
    return layout;
}

void LaidOutCircuit::load_layout(const QJsonObject& layout)
{
    // A stand-in has none of the objects the records name: they are drawn
    // in the copies made from it for use.
    if (is_stand_in()) {
        get_or_add_dict("view");
        if (!layout.isEmpty())
            _stand_in_layout = layout;
        return;
    }
    const LayoutTargets targets(*this);
    SharedInteriorLayouts interiors;
    // A section that is missing or no array reads as an empty array, and a missing name as empty
    // text, so a partial layout applies what it has.
    for (const QJsonValue element : layout.value("nodes").toArray()) {
        const QJsonObject record = element.toObject();
        const std::string name = record.value("node").toObject().value("name").toString().toStdString();
        Component* component = targets.component(name);
        _apply_node_layout(component, component ? interiors.completed(*component, record) : record, name, true);
    }

    for (const QJsonValue element : layout.value("nets").toArray()) {
        const QJsonObject record = element.toObject();
        const std::string name = record.value("name").toString().toStdString();
        if (Net* net = targets.net(*this, name)) {
            json_to_dict(record, net->get_or_add_dict("layout"));
            LayoutRecordRepair::net(net->get_dict("layout"), name);
        } else
            TLog("*** Error: cannot find net '%s' in circuit '%s' when loading layout.", name.c_str(),
                 get_name().c_str());
    }

    for (const QJsonValue element : layout.value("ports").toArray()) {
        const QJsonObject record = element.toObject();
        const std::string name = record.value("name").toString().toStdString();
        // A port of that name comes first; only an unmatched record with a "net_stub" entry makes
        // a stub. An id already registered throws and ends the load here, with the comments and
        // the view not yet read.
        if (Port* port = find_port_by_path(name)) {
            json_to_dict(record, port->get_or_add_dict("circuit_layout"));
            LayoutRecordRepair::port(port->get_dict("circuit_layout"), name);
        } else if (record.contains("net_stub")) {
            Dict& stub = add_net_stub_with_id(name)->get_or_add_dict("circuit_layout");
            json_to_dict(record, stub);
            LayoutRecordRepair::port(stub, name);
        } else
            TLog("*** Error: cannot find port '%s' in circuit '%s' when loading layout.", name.c_str(),
                 get_name().c_str());
    }

    const QJsonArray comments = layout.value("comments").toArray();
    for (int i = 0; i < comments.size(); ++i) {
        // Records and comments are paired by position: with 3 records and 2 comments, the record
        // at index 2 is traced and dropped.
        if (static_cast<std::size_t>(i) < comment_count()) {
            Dict& record = get_comment(static_cast<std::size_t>(i))->get_or_add_dict("layout");
            json_to_dict(comments[i].toObject(), record);
            LayoutRecordRepair::comment(record, "comment " + std::to_string(i));
        } else
            TLog("*** Error: cannot find comment '%d' in circuit '%s' when loading layout.", i, get_name().c_str());
    }

    Dict& view = get_or_add_dict("view");
    const QJsonArray views = layout.value("view").toArray();
    if (!views.isEmpty()) {
        json_to_dict(views.first().toObject(), view);
        LayoutRecordRepair::view(view, "view");
    }
}

void LaidOutCircuit::load_node_layout(const QJsonObject& record, const std::string& instance_name,
                                      bool load_sub_circuit)
{
    _apply_node_layout(find_component(instance_name), record, instance_name, load_sub_circuit);
}

void LaidOutCircuit::_apply_node_layout(Component* component, const QJsonObject& record,
                                        const std::string& instance_name, bool load_sub_circuit)
{
    if (component) {
        // The repair comes second because it checks what the component holds after the record was
        // applied, not the record itself.
        NodeLayout::apply_json(record, *component, load_sub_circuit);
        LayoutRecordRepair::node(*component);
    } else
        TLog("*** Error: cannot find component '%s' in circuit '%s' when loading layout.", instance_name.c_str(),
             get_name().c_str());
}

std::string LaidOutCircuit::_layout_name() const
{
    const std::string layout = get_metadata("Layout");
    // An empty "Layout" counts as bare and comes back without a trace, while "../adder.clt" is
    // traced and comes back empty. Either way callers see an empty name and have one case to
    // handle.
    if (is_bare_file_name(layout))
        return layout;
    TLog("The layout file name '%s' of circuit '%s' is not a plain file name; it is ignored.", layout.c_str(),
         get_name().c_str());
    return {};
}

QString LaidOutCircuit::get_layout_path(const std::string& circuit_file_path)
{
    // For "/w/adder.ctc" with no "Layout" the name becomes "adder.clt". For "/w/adder" the
    // replacement finds nothing to change, and the name "adder" gets its ".clt" from the test
    // further down.
    const QString circuit_name = QFileInfo(from_utf8(circuit_file_path)).fileName();
    std::string layout = _layout_name();
    if (layout.empty())
        layout = QFileInfo(from_utf8(circuit_file_path).replace(".ctc", ".clt")).fileName().toStdString();
    // A circuit file name without ".ctc" would give the circuit file itself.
    const QString own_name = QFileInfo(from_utf8(get_resolved_file_path())).fileName();
    // Two names are tested because the path given may differ from the circuit's own file, and the
    // layout must not take the name of either circuit file.
    if (from_utf8(layout) == circuit_name || from_utf8(layout) == own_name)
        layout += ".clt";
    // Stored so that a circuit file written next names this layout and _import_layout can find it
    // again; a name that was ignored above is replaced here.
    set_metadata("Layout", layout);
    const QDir folder = QFileInfo(from_utf8(get_resolved_file_path())).absoluteDir();
    return QFileInfo(folder.filePath(from_utf8(layout))).filePath();
}

QString LaidOutCircuit::get_layout_file_path() const
{
    return has_string("layout_file_path") ? from_utf8(strings().at("layout_file_path")) : QString();
}

void LaidOutCircuit::set_layout_file_path(const QString& path)
{
    set_string("layout_file_path", path.toStdString());
}

void LaidOutCircuit::_import_layout(const CircuitSpec* spec)
{
    // A circuit that names no layout is left as it is, without a trace and without a "view" record
    // added, so its copies are treated as never shown.
    if (get_metadata("Layout").empty())
        return;
    const std::string layout = _layout_name();
    // A file read from a substitute names the layout beside the substitute.
    const std::string read_from =
        spec->substitute_path().empty() ? get_resolved_file_path() : spec->substitute_path();
    const QString folder = QFileInfo(from_utf8(read_from)).absoluteDir().path();
    const QString path = QFileInfo(folder + "/" + from_utf8(layout)).absoluteFilePath();
    if (!layout.empty() && QFileInfo(path).isFile()) {
        set_layout_file_path(path);
        load_layout_file(path);
        return;
    }
    TLog("When importing circuit '%s', I cannot find the layout file '%s' at '%s'.", spec->get_file_path().c_str(),
         layout.c_str(), path.toStdString().c_str());
    // Path and name are both forgotten, so that the next save derives a name from the circuit file
    // instead of keeping one that was not found.
    set_layout_file_path({});
    set_metadata("Layout", "");
}
