/*
 * Checks that the drawing data of a circuit goes into a JSON layout file beside the circuit file
 * and comes back from it, and what happens when that file is damaged, absent or cannot be written.
 * A typical test writes circuit text into its fixture folder, opens it, fills the "layout",
 * "node_layout", "circuit_layout" and "view" dicts by hand, since no canvas is involved, then
 * saves and opens the same path again to compare. Other tests feed JSON straight to load_layout()
 * or NodeLayout. Where a message box is expected, its answer is queued before the call that raises
 * it.
 */
#include "Support/CircuitFixture.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Support/DialogAnswerer.h"
#include "Support/TestMain.h"
#include "document/DictJson.h"
#include "document/LaidOutCircuit.h"
#include "document/NodeLayout.h"
#include "document/NetStub.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <locale.h>

namespace {

// A root with a port, a local sub-circuit, an imported one, a net and a
// comment, each with a layout record of its own.
const QByteArray main_file = "MetaData Layout \"main.clt\"\n"
                             "Circuit Stage {\n"
                             "Pin Input i\n"
                             "Pin Output o\n"
                             "Unit And g\n"
                             "Net ni i g.a g.b\n"
                             "Net no g.out o\n"
                             "}\n"
                             "Circuit alu \"lib/alu.ctc\"\n"
                             "Pin Input a\n"
                             "Pin Output y\n"
                             "Unit Stage s1\n"
                             "Unit alu u1\n"
                             "Net n_a a s1.i\n"
                             "Net n_mid s1.o u1.a\n"
                             "Net n_y u1.y y\n";

// The layout is named without a folder although the circuit is written to lib/alu.ctc, so it is
// looked for beside that file, in lib, and not beside main.ctc.
const QByteArray alu_file = "MetaData Layout \"alu.clt\"\n"
                            "Pin Input a\n"
                            "Pin Output y\n"
                            "Unit And g\n"
                            "Net na a g.a g.b\n"
                            "Net ny g.out y\n";

// The values 7 and 3 occur nowhere else in the first test, so finding them in the root's
// declaration or instance shows that they came from this file.
const QByteArray alu_layout = R"({"nodes": [{"node": {"name": "g", "x": 7}, "ports": []}],
                                  "view": [{"zoom": 3}]})";

// Text that does not parse gives an empty object and no error, so a typing slip in a literal shows
// up later as missing records.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// Writes the nested record that a drawn part would have. The name has to be in it, because loading
// finds the part for a node record by that name.
void place(Component& component, double x, double y)
{
    Dict& node = component.get_or_add_dict("layout").get_or_add_dict("node");
    node.set_string("name", component.get_name());
    node.set_double("x", x);
    node.set_double("y", y);
}

// The name must exist, as the result of the lookup is dereferenced unchecked. A component that is
// not a circuit, such as a gate, makes the reference cast throw std::bad_cast.
LaidOutCircuit& sub(LaidOutCircuit& circuit, const char* name)
{
    return dynamic_cast<LaidOutCircuit&>(*circuit.find_component(name));
}

}

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test it is named after. Every test builds its own CircuitFixture, so none relies on files left
// by another.
class LayoutFileTest : public QObject {
    Q_OBJECT
private slots:
    void a_saved_layout_reads_back_with_its_circuit()
    {
        // The imported circuit and its layout have to be on disk before main.ctc is opened, since
        // that opening reads them. No main.clt exists yet; the first save creates it.
        CircuitFixture files;
        files.write("lib/alu.ctc", alu_file);
        files.write("lib/alu.clt", alu_layout);
        files.write("main.ctc", main_file);
        auto root = files.open("main.ctc");
        // The imported circuit brought its own layout, and its instance a copy of it.
        QCOMPARE(root->find_declaration("alu")->get_dict("view").get_double("zoom"), 3.0);
        QCOMPARE(sub(*root, "u1").get_dict("view").get_double("zoom"), 3.0);
        QCOMPARE(sub(*root, "u1").find_component("g")->get_dict("layout").get_dict("node").get_double("x"), 7.0);

        place(*root->find_component("s1"), 10.5, -20);
        root->find_component("s1")->get_ports().front()->get_or_add_dict("node_layout").set_string("name", "i");
        // The root gets a view of its own below, with zoom 1.25 against 0.5 here, so a mix-up of
        // the two levels would be noticed.
        sub(*root, "s1").add_dict("view").set_double("zoom", 0.5);
        place(*sub(*root, "s1").find_component("g"), 1, 2);
        root->find_port("a")->get_or_add_dict("circuit_layout").set_string("name", "a");
        root->find_net_by_path("n_mid")->get_or_add_dict("layout").set_string("name", "n_mid");
        // A stub's record goes among the port records. The net_stub flag makes loading create a
        // stub instead of looking for a port, and the name becomes the id under which it is found
        // again.
        Dict& stub = root->add_net_stub_with_id("c0ffee")->get_or_add_dict("circuit_layout");
        stub.set_bool("net_stub", true);
        stub.set_string("name", "c0ffee");
        stub.set_double("x", 44);
        // The caption holds a two-byte UTF-8 character, which must come through the JSON text
        // unchanged.
        root->add_comment("note")->get_or_add_dict("layout").set_string("caption", "r\xC3\xB6t");
        root->add_dict("view").set_double("zoom", 1.25);
        QVERIFY(root->save());

        const QJsonObject written = QJsonDocument::fromJson(CircuitFixture::read(files.path("main.clt"))).object();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and says
        // nothing about the order of writing.
        QCOMPARE(written.keys(), (QStringList{"comments", "nets", "nodes", "ports", "view"}));
        // The two records are port a and the stub. Port y was given no circuit_layout and so has
        // no record.
        QCOMPARE(written.value("ports").toArray().size(), 2);

        auto again = files.open("main.ctc");
        QCOMPARE(again->get_layout_file_path(), QFileInfo(files.path("main.clt")).absoluteFilePath());
        QCOMPARE(again->find_component("s1")->get_dict("layout").get_dict("node").get_double("x"), 10.5);
        QCOMPARE(again->find_component("s1")->get_ports().front()->get_dict("node_layout").get_string("name"),
                 std::string("i"));
        // The local sub-circuit's layout rides in its node record.
        QCOMPARE(sub(*again, "s1").get_dict("view").get_double("zoom"), 0.5);
        QCOMPARE(sub(*again, "s1").find_component("g")->get_dict("layout").get_dict("node").get_double("y"), 2.0);
        QVERIFY(again->find_port("a")->has_dict("circuit_layout"));
        QVERIFY(again->find_net_by_path("n_mid")->has_dict("layout"));
        QCOMPARE(again->get_net_stubs().size(), std::size_t(1));
        QCOMPARE(again->get_net_stubs().at("c0ffee")->get_dict("circuit_layout").get_double("x"), 44.0);
        QCOMPARE(again->get_comment(0)->get_dict("layout").get_string("caption"), std::string("r\xC3\xB6t"));
        QCOMPARE(again->get_dict("view").get_double("zoom"), 1.25);
    }

    // s1 and s2 differ in the x of their gate, 1 against 2, so each needs a drawing. s3 has x 1
    // and the inner ids of s1, so it repeats the drawing of s1 and is written without one.
    void instances_drawn_alike_share_one_drawing_in_the_file()
    {
        CircuitFixture files;
        files.write("main.ctc", "Circuit Stage {\nPin Input i\nUnit And g\nNet n i g.a\n}\nUnit Stage s1 s2 s3\n");
        auto root = files.open("main.ctc");
        // Each instance's own port has an id of its own in its node record.
        // Inside, the canvas stores it in the port's record and at the wire's
        // end; s3, as a copy of s1 never shown, still has s1's there.
        const auto pin_id = [](const std::string& instance) { return instance + "-i"; };
        const std::vector<std::pair<std::string, double>> drawn_at = {{"s1", 1}, {"s2", 2}, {"s3", 1}};
        for (const auto& [name, x] : drawn_at) {
            LaidOutCircuit& stage = sub(*root, name.c_str());
            place(stage, 0, 0);
            place(*stage.find_component("g"), x, 5);
            // For s3 this gives "s1-i", while its node_layout below gets "s3-i". The inner ids
            // must equal those of s1, or the two drawings would no longer be alike.
            const std::string inside_id = pin_id(name == "s3" ? "s1" : name);
            for (const char* key : {"node_layout", "circuit_layout"}) {
                Dict& record = stage.find_port("i")->get_or_add_dict(key);
                record.set_string("name", "i");
                record.set_string("pid", key == std::string("node_layout") ? pin_id(name) : inside_id);
            }
            Dict& net = stage.find_net_by_path("n")->get_or_add_dict("layout");
            net.set_string("name", "n");
            Dict& wire = net.get_or_add_dict("segment_layout");
            wire.set_string("port_name", "i");
            wire.set_string("port_id", inside_id);
        }
        QVERIFY(root->save());

        const QByteArray text = CircuitFixture::read(files.path("main.clt"));
        // The file holds exactly what layout_to_json() gives after the save, in the indented form
        // that toJson() uses by default.
        QCOMPARE(text, QJsonDocument(root->layout_to_json()).toJson());
        QStringList with_drawing;
        // Only a node record that carries a drawing has the "circuit" key, so this lists the
        // instances whose drawing was written out.
        for (const QJsonValue node : QJsonDocument::fromJson(text).object().value("nodes").toArray())
            if (node.toObject().contains("circuit"))
                with_drawing << node.toObject().value("node").toObject().value("name").toString();
        QCOMPARE(with_drawing, (QStringList{"s1", "s2"}));

        auto again = files.open("main.ctc");
        for (const auto& [name, x] : drawn_at) {
            LaidOutCircuit& stage = sub(*again, name.c_str());
            QCOMPARE(stage.find_component("g")->get_dict("layout").get_dict("node").get_double("x"), x);
            // Sharing must not leak ids: s3 was saved with "s1-i" inside, yet after loading its
            // port record and its wire end both hold "s3-i", the id from its own node record.
            QCOMPARE(stage.find_port("i")->get_dict("circuit_layout").get_string("pid"), pin_id(name));
            QCOMPARE(stage.find_net_by_path("n")->get_dict("layout").get_dict("segment_layout").get_string("port_id"),
                     pin_id(name));
        }
    }

    void numbers_survive_a_decimal_comma_locale()
    {
        CircuitFixture files;
        files.write("main.ctc", "Pin Input a\n");
        auto root = files.open("main.ctc");
        root->add_dict("view").set_double("zoom", 1.5);
        // Under this locale the C library formats 1.5 as "1,5", which is not a JSON number.
        // setlocale() returns null and changes nothing if the locale is absent, so skipping here
        // leaves nothing to restore.
        if (!setlocale(LC_ALL, "de_DE.UTF-8"))
            QSKIP("the de_DE.UTF-8 locale is not installed");
        // The result is kept and checked only after the locale is put back. QVERIFY returns from
        // the test on failure, which would leave the decimal comma in force for the tests that
        // follow.
        const bool saved = root->save();
        setlocale(LC_ALL, "C");
        QVERIFY(saved);
        // Reading happens under the "C" locale again, so it is the writing that this test
        // exercises.
        QCOMPARE(files.open("main.ctc")->get_dict("view").get_double("zoom"), 1.5);
    }

    // stored is the layout name in the metadata, circuit the file the root belongs to, given the
    // path passed in, and expected the resulting file name, always in the folder of the circuit.
    void layout_path_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("circuit");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("derived from the circuit name") << "" << "alu.ctc" << "alu.ctc" << "alu.clt";
        QTest::newRow("a stored name stays") << "keep.clt" << "alu.ctc" << "other.ctc" << "keep.clt";
        QTest::newRow("name from the given path, folder from the circuit")
            << "" << "alu.ctc" << "elsewhere/new.ctc" << "new.clt";
        QTest::newRow("every .ctc replaced") << "" << "a.ctc.ctc" << "a.ctc.ctc" << "a.clt.clt";
        // The replacement is case-sensitive, so "ALU.CTC" comes through unchanged and would name
        // the circuit file. Appending .clt keeps the save from overwriting it.
        QTest::newRow("never the circuit file itself") << "" << "ALU.CTC" << "ALU.CTC" << "ALU.CTC.clt";
        QTest::newRow("a stored circuit name is moved aside") << "alu.ctc" << "alu.ctc" << "alu.ctc" << "alu.ctc.clt";
        // A refused stored name counts as none at all: the name is derived from the given path
        // again, here alu.ctc to alu.clt.
        QTest::newRow("a folder in the name is refused") << "../evil.clt" << "alu.ctc" << "alu.ctc" << "alu.clt";
        QTest::newRow("an absolute name is refused") << "/etc/passwd" << "alu.ctc" << "alu.ctc" << "alu.clt";
        QTest::newRow("a backslash is refused") << "..\\x.clt" << "alu.ctc" << "alu.ctc" << "alu.clt";
    }
    void layout_path()
    {
        QFETCH(QString, stored);
        QFETCH(QString, circuit);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        CircuitFixture files;
        LaidOutCircuit root("Root", "root", nullptr);
        root.set_file_path(files.file("w/" + circuit));
        root.set_metadata("Layout", stored.toStdString());
        QCOMPARE(root.get_layout_path(files.file(given)), files.path("w/" + expected));
        // get_layout_path() also stores the name it settles on in the metadata, so it is not a
        // plain getter and has to be called before this check.
        QCOMPARE(QString::fromStdString(root.get_metadata("Layout")), expected);
    }

    void records_are_matched_by_name_and_position()
    {
        CircuitFixture files;
        files.write("main.ctc", main_file);
        files.write("lib/alu.ctc", alu_file);
        auto root = files.open("main.ctc");
        root->add_comment("one");
        root->add_comment("two");
        // Parts, nets and ports are found by name, and the records "nobody", "missing" and
        // "ghost", which fit nothing, are passed over. Comments go by position, so with two
        // comments the third record has no taker. Of several views the first counts.
        root->load_layout(object(R"({
            "nodes": [{"node": {"name": "nobody"}}, {"node": {"name": "u1", "w": 80}}],
            "nets": [{"name": "n_y", "k": 1}, {"name": "missing"}],
            "ports": [{"name": "a", "net_stub": true, "x": 5}, {"name": "s1.i", "x": 6}, {"name": "ghost"}],
            "comments": [{"c": 0}, {"c": 1}, {"c": 2}],
            "view": [{"zoom": 2}, {"zoom": 9}]})"));
        QCOMPARE(root->find_component("u1")->get_dict("layout").get_dict("node").get_double("w"), 80.0);
        QCOMPARE(root->find_net_by_path("n_y")->get_dict("layout").get_double("k"), 1.0);
        // A port wins over a stub of the same name.
        QCOMPARE(root->find_port("a")->get_dict("circuit_layout").get_double("x"), 5.0);
        QVERIFY(root->get_net_stubs().empty());
        QCOMPARE(root->find_port_by_path("s1.i")->get_dict("circuit_layout").get_double("x"), 6.0);
        QCOMPARE(root->get_comment(1)->get_dict("layout").get_double("c"), 1.0);
        QCOMPARE(root->get_dict("view").get_double("zoom"), 2.0);

        LaidOutCircuit empty("Root", "root", nullptr);
        empty.load_layout(QJsonObject());
        // Loading an object without a view still adds an empty one. That is why other tests can
        // take a missing "view" dict as a sign that loading did not get to its end.
        QVERIFY(empty.has_dict("view"));
        QVERIFY(empty.get_dict("view").empty());
    }

    // Node records are applied before port records, and the view last. So the gate's x of 3 and
    // the first stub remain, the second "s" ends the load, and the view is not reached.
    void a_duplicate_stub_stops_the_load_and_keeps_earlier_records()
    {
        CircuitFixture files;
        const QString layout = files.write("main.clt", R"({"nodes": [{"node": {"name": "g", "x": 3}}],
            "ports": [{"name": "s", "net_stub": true}, {"name": "s", "net_stub": true}],
            "view": [{"zoom": 2}]})");
        files.write("main.ctc", "MetaData Layout \"main.clt\"\nUnit And g\n");
        DialogAnswerer answerer;
        // The answer is queued first because the box comes up while open() is still running.
        answerer.press("OK");
        auto root = files.open("main.ctc");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().title, QString("Layout file load error"));
        QCOMPARE(answerer.seen().front().text, QString("Ooops! Duplicate netstubs with id s detected"));
        QCOMPARE(root->find_component("g")->get_dict("layout").get_dict("node").get_double("x"), 3.0);
        QCOMPARE(root->get_net_stubs().size(), std::size_t(1));
        QVERIFY(!root->has_dict("view"));
        // The path is kept although the load failed halfway, unlike with a missing or refused
        // layout name, where it ends up empty.
        QCOMPARE(root->get_layout_file_path(), QFileInfo(layout).absoluteFilePath());
    }

    void damaged_layout_files_are_reported_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        QTest::newRow("cut short") << QByteArray(R"({"nodes": [)") << "is not valid JSON";
        QTest::newRow("an array") << QByteArray("[1, 2]") << "does not hold a JSON object";
        QTest::newRow("empty") << QByteArray() << "is not valid JSON";
        // The length is given because the first byte is zero. Without it the array would end there
        // and this row would repeat the empty one.
        QTest::newRow("binary") << QByteArray("\x00\xFF{", 3) << "is not valid JSON";
    }
    void damaged_layout_files_are_reported()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        CircuitFixture files;
        const QString layout = files.write("main.clt", contents);
        files.write("main.ctc", "MetaData Layout \"main.clt\"\nUnit And g\n");
        DialogAnswerer answerer;
        answerer.press("OK");
        auto root = files.open("main.ctc");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().title, QString("Layout file load error"));
        QVERIFY2(answerer.seen().front().text.contains(message), qPrintable(answerer.seen().front().text));
        // A layout that cannot be read does not stop the circuit itself from opening.
        QVERIFY(root->find_component("g"));
        // Nothing was overwritten on the way.
        QCOMPARE(CircuitFixture::read(layout), contents);
    }

    void a_missing_or_foreign_layout_name_loads_nothing_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("missing") << QByteArray("gone.clt");
        QTest::newRow("outside the folder") << QByteArray("../outside.clt");
        QTest::newRow("a folder") << QByteArray("sub");
    }
    void a_missing_or_foreign_layout_name_loads_nothing()
    {
        QFETCH(QByteArray, name);
        CircuitFixture files;
        // This layout is valid and lies where "../outside.clt" points, so the missing view shows
        // that the name was refused and not merely that no file was found.
        files.write("outside.clt", R"({"view": [{"zoom": 4}]})");
        // Writing a file inside w/sub makes "sub" an existing folder, for the row whose layout
        // name is a folder.
        files.write("w/sub/x", "");
        files.write("w/main.ctc", "MetaData Layout \"" + name + "\"\nUnit And g\n");
        auto root = files.open("w/main.ctc");
        QVERIFY(!root->has_dict("view"));
        // The unusable name is dropped from the metadata as well, which lets the next save derive
        // a fresh one.
        QCOMPARE(root->get_metadata("Layout"), std::string());
        QCOMPARE(root->get_layout_file_path(), QString());
        // The next save names the layout after the circuit again.
        QCOMPARE(root->get_layout_path(files.file("w/main.ctc")), files.path("w/main.clt"));
    }

    void a_failed_layout_write_is_shown_once_and_keeps_the_circuit_unsaved()
    {
        CircuitFixture files;
        files.write("main.ctc", "Pin Input a\n");
        // The file inside turns main.clt into a folder, so the layout cannot be written under that
        // name.
        files.write("main.clt/blocker", "");
        auto root = files.open("main.ctc");
        // Sets up unequal versions before the save. The failed save must leave
        // has_unsaved_changes() true, or the user could close the circuit and lose the drawing.
        root->set_versions(1, 0);
        DialogAnswerer answerer;
        answerer.press("OK");
        QVERIFY(!root->save());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().title, QString("File Write Failure"));
        QVERIFY(answerer.seen().front().text.contains(files.path("main.clt")));
        QVERIFY(root->has_unsaved_changes());
        QVERIFY(QFileInfo(files.path("main.clt")).isDir());
        // Hidden files are listed too, so that a temporary file left by the failed write would
        // show. main.clt is absent from the list because it is a folder.
        QCOMPARE(QDir(files.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"main.ctc"});

        // A layout file that cannot even be begun.
        answerer.press("OK");
        // Here the parent folder does not exist, so opening the file fails already. The first
        // answer was used up by the save above, hence the second press.
        QVERIFY(!root->save_layout_file(files.path("missing/main.clt")));
        QCOMPARE(answerer.seen().back().text,
                 QString("Failed to open the file '%1' for writing.").arg(files.path("missing/main.clt")));
    }

    void node_records_convert_without_a_canvas()
    {
        CircuitFixture files;
        files.write("main.ctc", "Unit And g\n");
        auto root = files.open("main.ctc");
        Component& gate = *root->find_component("g");
        const QJsonObject empty = NodeLayout::to_json(gate);
        // The gate has three ports, a, b and out, and each gets an entry even when it has no data.
        // Position and name are left out because nothing has set them.
        QCOMPARE(QJsonDocument(empty).toJson(QJsonDocument::Compact), QByteArray(R"({"node":{"ports":[{},{},{}]}})"));
        // Converting is not free of side effects: to_json() has added the "layout" and "node"
        // dicts to the gate.
        QVERIFY(gate.get_dict("layout").has_dict("node"));

        NodeLayout::apply_json(object(R"({"node": {"name": "g", "x": 4, "comment": {"w": 9},
                                                       "ports": [{"name": "A", "y": 1}, {"name": "b", "y": 2}]}})"),
                                   gate, true);
        // Port names match exactly: "A" is not "a".
        QVERIFY(gate.find_port("a")->get_dict("node_layout").empty());
        QCOMPARE(gate.find_port("b")->get_dict("node_layout").get_double("y"), 2.0);
        Dict& node = gate.get_dict("layout").get_dict("node");
        // The port entries are handed to the ports' own node_layout dicts and not kept as a list
        // in the node dict, so the data has one home.
        QVERIFY(!node.has_list("ports"));
        QCOMPARE(node.get_dict("comment").get_double("w"), 9.0);
        // The comment record, in contrast, is found in two places after applying: in the node dict
        // and in the layout of the gate's comment object.
        QCOMPARE(gate.comment().get_dict("layout").get_double("w"), 9.0);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a source
// file, not a header.
TAVRION_GUI_TEST_MAIN(LayoutFileTest)
#include "LayoutFileTest.moc"
