/*
 * Checks that a circuit saves its layout file byte for byte as Qt's JSON document would format the
 * circuit's own JSON object. One test lays out example circuits and a generated chain with seeded
 * numbers, and another puts hard numbers, texts, keys and nestings into single records of a small
 * circuit. Both compare the saved file with a reference text made from the same circuit in memory.
 * The last test compares with a literal text instead, and looks at what saving adds to the
 * circuit.
 */
#include "Support/CircuitFixture.h"
#include "Support/TestMain.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "document/LaidOutCircuit.h"
#include "document/NetStub.h"

#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The layout file as it was written before the direct writer: the circuit's
// JSON object, formatted by the JSON document. The writer must give the same
// bytes, so files written before and after compare equal.
QByteArray reference_text(LaidOutCircuit& circuit)
{
    return QJsonDocument(circuit.layout_to_json()).toJson(QJsonDocument::Indented);
}

// The layout file the circuit writes now.
QByteArray written_file(LaidOutCircuit& circuit, const FixtureFolder& files)
{
    const QString path = files.path("written.clt");
    // A failed save gives an empty array, which cannot equal the reference, as even an empty
    // object is written with its braces.
    return circuit.save_layout_file(path) ? FixtureFolder::read(path) : QByteArray();
}

// Whole positions, fractions, and doubles of every size and precision.
class Numbers {
public:
    double next()
    {
        switch (_random() % 3) {
        case 0:
            // A draw of 0 gives -1000, one of 3999 gives 2999. The cast to int comes before the
            // subtraction, which would wrap around in unsigned arithmetic.
            return static_cast<double>(static_cast<int>(_random() % 4000) - 1000);
        case 1:
            // Eighths are exact in binary: 39999 gives 4999.875.
            return static_cast<double>(static_cast<int>(_random() % 40000)) / 8;
        default:
            // The shift leaves 53 bits, as many as a double holds exactly, and the exponent scales
            // them by 2^-120 up to 2^79.
            return std::ldexp(static_cast<double>(_random() >> 11), static_cast<int>(_random() % 200) - 120) *
                   ((_random() & 1) != 0 ? 1 : -1);
        }
    }

private:
    // The fixed seed lets a failing row be repeated with the same values.
    std::mt19937_64 _random{2026};
};

// Records of every kind the canvas writes, at every level: node and port
// records, wire trees, stubs, comments and the view, recursing into the
// circuits declared in the file.
void lay_out(LaidOutCircuit& circuit, Numbers& numbers)
{
    for (Component* component : circuit.get_components()) {
        Dict& node = component->get_or_add_dict("layout").get_or_add_dict("node");
        node.set_string("name", component->get_name());
        node.set_double("x", numbers.next());
        node.set_double("y", numbers.next());
        // The flag depends on the port count so that both values occur: the three ports of an And
        // give false, the two of the chain's Cell give true.
        node.set_bool("flip", component->get_ports().size() % 2 == 0);
        node.add_dict("comment").set_double("w", numbers.next());
        for (Port* port : component->get_ports()) {
            Dict& record = port->get_or_add_dict("node_layout");
            record.set_string("name", port->get_name());
            record.set_double("x", numbers.next());
            record.set_double("component_side", 1);
        }
        // The cast gives null for plain gates, so only circuits declared in the same file are
        // entered.
        if (auto* sub = dynamic_cast<LaidOutCircuit*>(component); sub && sub->is_local_subcircuit())
            lay_out(*sub, numbers);
    }
    for (Net* net : circuit.get_nets()) {
        Dict& layout = net->get_or_add_dict("layout");
        layout.set_string("name", net->get_name());
        // The wire tree has a root and one leaf for each port of the net. Each leaf gets a list
        // without items, so empty lists are written deep in the tree too.
        Dict& root = layout.add_dict("segment_layout");
        root.set_double("x", numbers.next());
        for (Port* port : net->get_ports()) {
            Dict& leaf = root.add_list_item("children");
            leaf.set_string("port_name", port->get_name());
            leaf.set_double("y", numbers.next());
            leaf.new_list("children");
        }
    }
    // The ports of a local subcircuit are visited twice: from the parent for "node_layout", and
    // here, in the recursion, for "circuit_layout".
    for (Port* port : circuit.get_ports())
        port->get_or_add_dict("circuit_layout").set_double("x", numbers.next());
    circuit.add_net_stub()->get_or_add_dict("circuit_layout").set_bool("net_stub", true);
    circuit.add_comment("note")->get_or_add_dict("layout").set_string("text", "note");
    circuit.add_dict("view").set_double("zoom", numbers.next());
}

// Joins the gates in a row from pin a to pin y and adds one locally declared circuit. Needs at
// least one gate, since the last net names gate `gates - 1`.
std::string chain_circuit_text(int gates)
{
    std::string text = "Circuit Cell {\nPin Input i\nPin Output o\nUnit And g\nNet ni i g.a g.b\nNet no g.out o\n}\n"
                       "Pin Input a\nPin Output y\nUnit Cell cell\n";
    for (int i = 0; i < gates; ++i)
        text += "Unit And g" + std::to_string(i) + "\n";
    text += "Net n_in a g0.a cell.i\n";
    // One net fewer than there are gates: three gates give n0 from g0 to g1 and n1 from g1 to g2.
    for (int i = 0; i + 1 < gates; ++i)
        text += "Net n" + std::to_string(i) + " g" + std::to_string(i) + ".out g" + std::to_string(i + 1) + ".a\n";
    text += "Net n_out g" + std::to_string(gates - 1) + ".out y\n";
    return text;
}

// One case of the table: `fill` puts its values into whichever record it is given, and `name` is
// the message when the comparison fails.
struct AwkwardRecord {
    const char* name;
    std::function<void(Dict&)> fill;
};

const double nan = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

const std::vector<AwkwardRecord> awkward_records = {
    {"empty record", [](Dict&) {}},
    {"numbers at the edges of their forms",
     [](Dict& d) {
         // Includes both zeros, values around 2^53, where doubles stop holding every whole number,
         // and around the limits of 64-bit integers. JSON has no number for the last three, which
         // Qt writes as null.
         const double values[] = {0.0, -0.0, -3, 0.1, 12345.678, 1e-7, 2e-5, 0.001, 0.0001, 1e16, 1.5e17,
                                  123456789012345678.0, 9007199254740992.0, 9007199254740994.0, -9.2233720368547758e18,
                                  1e19, 1.8e19, 1.8446744073709552e19, 1e21, 1e300, 5e-324, -2.2250738585072014e-308,
                                  nan, infinity, -infinity};
         for (const double value : values)
             d.add_list_item("numbers").set_double("v", value);
     }},
    {"texts that need escapes",
     [](Dict& d) {
         d.set_string("quotes", "say \"hi\" \\ /path/");
         // The explicit length and the separately added zero keep the zero byte inside the text; a
         // plain C string would end there.
         d.set_string("controls", std::string("\b\f\n\r\t\x01\x1f\x7f", 8) + std::string(1, '\0') + "end");
         d.set_string("unicode", "\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x98\x80");
         // Bytes that UTF-8 never uses, a continuation byte without a lead, and a lead byte cut
         // off by the end of the text.
         d.set_string("broken utf-8", "a\xff\xfe b \x80 c \xc3");
         d.set_string("empty", "");
     }},
    {"keys in their order",
     [](Dict& d) {
         // Byte order and UTF-16 order disagree here: the four-byte keys sort last as bytes, but
         // as surrogate pairs they come before "\xee\x80\x80" and "\xef\xbf\xbd".
         for (const char* key : {"Z", "_", "a", "a0", "b", "\xc3\xa9", "\xef\xbf\xbd", "\xf0\x9f\x98\x80", "\xee\x80\x80",
                                 "\xf4\x8f\xbf\xbf", "\x7f", " "})
             d.set_double(key, 1);
     }},
    {"keys shared between kinds",
     [](Dict& d) {
         // An object in the file holds a key once, so where a key is set as several kinds the
         // writer must settle on the same one as the reference.
         d.set_double("k", 1);
         d.set_string("k", "text wins over number");
         d.set_bool("t", true);
         d.set_double("t", 2);
         d.add_dict("o").set_double("x", 1);
         d.add_list_item("o").set_double("list wins", 1);
         d.add_list_item("ports").set_double("replaced by the node's ports", 1);
     }},
    {"broken keys that become one",
     [](Dict& d) {
         // Each of these bytes is invalid on its own and decodes to the replacement character, so
         // three different keys meet in one.
         d.set_double("\xfe", 1);
         d.set_double("\xff", 2);
         d.set_string("\xc3", "a string wins");
     }},
    {"nesting",
     [](Dict& d) {
         Dict& deep = d.add_dict("a").add_dict("b").add_list_item("c").add_dict("d");
         deep.set_bool("flag", false);
         d.add_dict("empty");
         d.new_list("no items");
         d.add_list_item("empty items");
         d.add_list_item("empty items");
     }},
};

}

class LayoutTextWriterTest : public QObject {
    Q_OBJECT
private slots:
    void laid_out_circuits_write_the_same_file_as_before_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* example :
             {"adder4.ctc", "counter_decoder.ctc", "pld_address_decoder.ctc", "computer6502/computer6502.ctc"})
            QTest::newRow(example) << QStringLiteral(TAVRION_EXAMPLES_DIR "/%1").arg(example);
        QTest::newRow("generated chain") << QString();
    }

    void laid_out_circuits_write_the_same_file_as_before()
    {
        QFETCH(QString, path);
        CircuitFixture files;
        // The empty path marks the generated row; its file can only be written here, where the
        // fixture folder exists.
        if (path.isEmpty())
            path = files.write("chain.ctc", QByteArray::fromStdString(chain_circuit_text(3000)));
        // Declared before the circuit that is given its address, so it is destroyed after it.
        CircuitSpec spec(path.toStdString());
        auto root = LaidOutCircuit::create_from_spec(&spec, spec.get_name(), nullptr);
        Numbers numbers;
        lay_out(*root, numbers);

        // Taken before the save, because saving can add empty port records to the circuit.
        const QByteArray expected = reference_text(*root);
        QCOMPARE(written_file(*root, files), expected);
    }

    void awkward_records_write_as_the_json_document_does()
    {
        CircuitFixture files;
        files.write("main.ctc", "Circuit Local {\nPin Input i\nUnit And g\nNet n i g.a\n}\nUnit And g\nUnit Local l\n");
        for (const AwkwardRecord& record : awkward_records) {
            // A fresh circuit for each case keeps the keys of one from mixing with those of the
            // next.
            auto root = files.open("main.ctc");
            auto& local = dynamic_cast<LaidOutCircuit&>(*root->find_component("l"));
            // The same values go into a part's node record, the view, and a port inside the local
            // circuit, so they are written at different places and depths.
            for (Dict* target : {&root->find_component("g")->get_or_add_dict("layout").get_or_add_dict("node"),
                                 &root->get_or_add_dict("view"), &local.find_port("i")->get_or_add_dict("circuit_layout")})
                record.fill(*target);
            QVERIFY2(written_file(*root, files) == reference_text(*root), record.name);
        }
    }

    void parts_without_a_node_record_are_left_out_and_missing_port_records_made_empty()
    {
        CircuitFixture files;
        files.write("main.ctc", "Unit And g h\n");
        auto root = files.open("main.ctc");
        root->find_component("g")->get_or_add_dict("layout").get_or_add_dict("node").set_string("name", "g");
        // The lists without entries are still written, h does not appear, and g's three ports each
        // give an empty object.
        QCOMPARE(written_file(*root, files), QByteArray("{\n"
                                                 "    \"comments\": [\n    ],\n"
                                                 "    \"nets\": [\n    ],\n"
                                                 "    \"nodes\": [\n"
                                                 "        {\n"
                                                 "            \"node\": {\n"
                                                 "                \"name\": \"g\",\n"
                                                 "                \"ports\": [\n"
                                                 "                    {\n                    },\n"
                                                 "                    {\n                    },\n"
                                                 "                    {\n                    }\n"
                                                 "                ]\n"
                                                 "            }\n"
                                                 "        }\n"
                                                 "    ],\n"
                                                 "    \"ports\": [\n    ],\n"
                                                 "    \"view\": [\n    ]\n"
                                                 "}\n"));
        // Saving changes the circuit: the port record it had to write as empty now exists, while
        // the part it left out gains nothing.
        QVERIFY(root->find_component("g")->find_port("a")->has_dict("node_layout"));
        QVERIFY(!root->find_component("h")->has_dict("layout"));
    }

};

TAVRION_GUI_TEST_MAIN(LayoutTextWriterTest)
#include "LayoutTextWriterTest.moc"
