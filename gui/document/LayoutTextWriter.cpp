/*
 * Formats a circuit's drawing records as indented JSON by appending to one text buffer. The walk
 * starts in _circuit_layout, which writes five arrays and is entered again through _node_record
 * for an embedded sub-circuit; _dict and _value call each other down nested records. _open and
 * _close must pair up around the elements, since the indentation comes from the depth they share.
 * _next_element hands a full buffer to the file, and write() hands over the rest at the end.
 */
#include "document/LayoutTextWriter.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Dict.h"
#include "Support/AtomicFile.h"
#include "document/LaidOutCircuit.h"
#include "document/LayoutOrder.h"
#include "document/SharedInteriorLayouts.h"
#include "document/NodeLayout.h"
#include "document/NetStub.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// ASCII text reads the same in UTF-8 and UTF-16, so it needs no conversion; empty text counts as
// ASCII.
bool is_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString from_utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The order of a JSON object's keys: UTF-16 code units, which differs from
// the order of UTF-8 bytes only between two non-ASCII characters.
bool key_less(std::string_view a, std::string_view b)
{
    const auto [in_a, in_b] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    // Equal keys end here too, so neither is less than the other, which keeps their order in the
    // sort of _dict.
    if (in_b == b.end())
        return false;
    if (in_a == a.end())
        return true;
    const auto byte_a = static_cast<unsigned char>(*in_a);
    const auto byte_b = static_cast<unsigned char>(*in_b);
    // An ASCII byte sorts before any non-ASCII character in both encodings, so the first differing
    // byte settles it.
    if (byte_a < 0x80 || byte_b < 0x80)
        return byte_a < byte_b;
    // The texts are decoded because the two orders part here: U+FF5E (EF BD 9E) comes before
    // U+1F600 (F0 9F 98 80) in bytes, but after it in UTF-16, where the latter starts with D83D.
    return from_utf8(a) < from_utf8(b);
}

// What is handed to the file at a time.
constexpr std::size_t piece_size = 64 * 1024;

// Below this every integral double is its own shortest decimal text.
constexpr double exact_integer_limit = 9007199254740992.0;
// Below this an integral double is written without an exponent.
constexpr double plain_integer_limit = 18446744073709551616.0;

}

void LayoutTextWriter::write(LaidOutCircuit& circuit, AtomicFile& file)
{
    LayoutTextWriter writer(file);
    writer._circuit_layout(circuit);
    writer._text += '\n';
    file.write(writer._text);
}

void LayoutTextWriter::_circuit_layout(LaidOutCircuit& circuit)
{
    // The five arrays in key order; `items` writes the elements of one.
    const auto array = [this](std::string_view key, bool first_member, const auto& items) {
        _next_element(first_member);
        _key(key);
        _open('[');
        bool first = true;
        // `items` gets `first` by reference and clears it with its first element, so a record that
        // is passed over leaves no stray comma.
        items(first);
        _close(']');
    };

    _open('{');
    array("comments", true, [&](bool& first) {
        for (const auto& comment : circuit.get_comments())
            if (comment->has_dict("layout"))
                _array_item(comment->get_dict("layout"), first);
    });
    array("nets", false, [&](bool& first) {
        for (const Net* net : circuit.get_nets())
            if (net->has_dict("layout"))
                _array_item(net->get_dict("layout"), first);
    });
    array("nodes", false, [&](bool& first) {
        SharedInteriorLayouts interiors;
        for (Component* component : in_layout_order(circuit.get_components())) {
            const Dict* node = LaidOutCircuit::node_record(*component);
            if (!node)
                continue;
            _next_element(first);
            first = false;
            _node_record(*component, *node, interiors);
        }
    });
    array("ports", false, [&](bool& first) {
        for (const Port* port : in_layout_order(circuit.get_ports()))
            if (port->has_dict("circuit_layout"))
                _array_item(port->get_dict("circuit_layout"), first);
        // Stubs go on in the array of the ports with the same `first`, so the comma between the
        // two groups is right whether or not a port was written.
        for (const auto& [id, stub] : circuit.get_net_stubs())
            if (stub->has_dict("circuit_layout"))
                _array_item(stub->get_dict("circuit_layout"), first);
    });
    array("view", false, [&](bool& first) {
        if (circuit.has_view_record())
            _array_item(circuit.get_dict("view"), first);
    });
    _close('}');
}

void LayoutTextWriter::_node_record(Component& component, const Dict& node, SharedInteriorLayouts& interiors)
{
    _open('{');
    auto* circuit = dynamic_cast<LaidOutCircuit*>(&component);
    // Whether a drawing is shared is decided on the records as JSON, as
    // layout_to_json decides it. Local sub-circuits are small; the cost of
    // the conversion is that of their drawings only.
    const bool has_circuit = circuit && circuit->is_local_subcircuit() &&
                             !interiors.can_leave_out(component, NodeLayout::to_json(component));
    // "circuit" sorts before "node", so it has to be written first to keep the key order.
    if (has_circuit) {
        _next_element(true);
        _key("circuit");
        // A stand-in holds none of the objects its drawing places; a copy
        // made from it for use does, drawn as every such copy is.
        if (circuit->is_stand_in()) {
            // The copy can go at the end of this block: its text is in the buffer or the file by
            // then, and _dict has dropped the members that pointed into it.
            LaidOutCircuit whole(*circuit, nullptr);
            _circuit_layout(whole);
        } else {
            _circuit_layout(*circuit);
        }
    }
    _next_element(!has_circuit);
    _key("node");
    _dict(node, &component);
    _close('}');
}

void LayoutTextWriter::_dict(const Dict& dict, Component* ports_of)
{
    // _members serves as a stack: the members of the enclosing objects lie below `base` and stay
    // untouched while this object is collected, sorted and written.
    const std::size_t base = _members.size();
    const auto add = [&](const std::string& key, Kind kind, const void* value) {
        // An ASCII key stays a view into the Dict and the values are kept as pointers, so the Dict
        // must not change until its object is written.
        _members.push_back({is_ascii(key) ? std::string_view(key) : _as_json_text(key), kind, value});
    };
    for (const auto& [key, number] : dict.doubles())
        add(key, Kind::Number, &number);
    for (const auto& [key, truth] : dict.bools())
        add(key, Kind::Truth, &truth);
    for (const auto& [key, text] : dict.strings())
        add(key, Kind::Text, &text);
    for (const auto& [key, nested] : dict.dicts())
        add(key, Kind::Object, nested);
    for (const auto& [key, items] : dict.lists())
        add(key, Kind::List, &items);
    if (ports_of)
        _members.push_back({"ports", Kind::NodePorts, ports_of});

    // A record has a handful of members: an insertion sort, stable so that of
    // members sharing a key the later kind comes last, needs no buffer.
    const std::size_t end = _members.size();
    for (std::size_t i = base + 1; i < end; ++i) {
        const Member member = _members[i];
        std::size_t j = i;
        // Stops at an equal key. Keys collected as "x", "hidden", "name" end up as "hidden",
        // "name", "x".
        for (; j > base && key_less(member.key, _members[j - 1].key); --j)
            _members[j] = _members[j - 1];
        _members[j] = member;
    }
    _open('{');
    bool first = true;
    // Indices, unlike iterators, survive the growth of _members in nested calls. With "a" held as
    // Text and as Object, the Text entry is passed over and the Object written.
    for (std::size_t i = base; i < end; ++i) {
        // Of members sharing a key the last, of the latest kind, is the one written.
        if (i + 1 < end && _members[i + 1].key == _members[i].key)
            continue;
        // Nested objects push their members past the end and may move these.
        const Member member = _members[i];
        _next_element(first);
        first = false;
        _key(member.key);
        _value(member);
    }
    _members.resize(base);
    _close('}');
}

void LayoutTextWriter::_array_item(const Dict& item, bool& first)
{
    _next_element(first);
    first = false;
    _dict(item);
}

void LayoutTextWriter::_value(const Member& member)
{
    // The kind tells the type behind the untyped pointer, so each cast must match what _dict
    // stored under that kind.
    switch (member.kind) {
    case Kind::Number:
        _number(*static_cast<const double*>(member.value));
        break;
    case Kind::Truth:
        _text += *static_cast<const bool*>(member.value) ? "true" : "false";
        break;
    case Kind::Text:
        _string(*static_cast<const std::string*>(member.value));
        break;
    case Kind::Object:
        _dict(*static_cast<const Dict*>(member.value));
        break;
    case Kind::List: {
        _open('[');
        bool first = true;
        for (const Dict* item : *static_cast<const Dict::DictList*>(member.value))
            _array_item(*item, first);
        _close(']');
        break;
    }
    case Kind::NodePorts: {
        _open('[');
        bool first = true;
        for (Port* port : in_layout_order(static_cast<const Component*>(member.value)->get_ports()))
            _array_item(port->get_or_add_dict("node_layout"), first);
        _close(']');
        break;
    }
    }
}

void LayoutTextWriter::_open(char bracket)
{
    _text += bracket;
    ++_depth;
}

void LayoutTextWriter::_next_element(bool first)
{
    // Checked between elements, so a piece may be longer than piece_size by whatever the last
    // element added.
    if (_text.size() >= piece_size) {
        _file.write(_text);
        _text.clear();
    }
    if (!first)
        _text += ',';
    _text += '\n';
    _indent();
}

void LayoutTextWriter::_key(std::string_view key)
{
    _string(key);
    _text += ": ";
}

void LayoutTextWriter::_close(char bracket)
{
    // The line break comes for an empty array too: directly inside the top object it gives "[", a
    // newline, four spaces and "]". The depth drops before the indent, so the bracket lines up
    // with the line that opened it.
    _text += '\n';
    --_depth;
    _indent();
    _text += bracket;
}

void LayoutTextWriter::_indent()
{
    _text.append(static_cast<std::size_t>(4 * _depth), ' ');
}

void LayoutTextWriter::_number(double value)
{
    // JSON has no number for infinity or NaN.
    if (!std::isfinite(value)) {
        _text += "null";
        return;
    }
    const bool integral = std::trunc(value) == value;
    // Negative zero too comes out as a plain 0 here.
    if (integral && std::fabs(value) < exact_integer_limit) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
        _text.append(digits, result.ptr);
        return;
    }
    // 1e17 is integral and below the limit, so 'f' writes it as 100000000000000000, while 1e20
    // goes to 'g' and comes out as 1e+20.
    const bool plain = integral && std::fabs(value) < plain_integer_limit;
    const QByteArray text = QByteArray::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    _text.append(text.constData(), static_cast<std::size_t>(text.size()));
}

void LayoutTextWriter::_string(std::string_view text)
{
    static constexpr char hex_digits[] = "0123456789abcdef";
    // Converted before the escaping. The bytes of non-ASCII characters are all 0x80 or above, so
    // none is mistaken for a quote, a backslash or a control character below.
    text = _as_json_text(text);
    _text += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            _text += "\\\"";
            break;
        case '\\':
            _text += "\\\\";
            break;
        case '\b':
            _text += "\\b";
            break;
        case '\f':
            _text += "\\f";
            break;
        case '\n':
            _text += "\\n";
            break;
        case '\r':
            _text += "\\r";
            break;
        case '\t':
            _text += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                _text += "\\u00";
                _text += hex_digits[static_cast<unsigned char>(c) >> 4];
                _text += hex_digits[c & 0xf];
            } else {
                _text += c;
            }
        }
    }
    _text += '"';
}

std::string_view LayoutTextWriter::_as_json_text(std::string_view text)
{
    if (is_ascii(text))
        return text;
    // fromUtf8 puts U+FFFD in place of invalid bytes. Converting the result again changes nothing,
    // which matters for keys: they pass through here in _dict and once more in _string.
    _converted.push_back(from_utf8(text).toUtf8().toStdString());
    return _converted.back();
}
