/*
 * Checks json_to_dict and dict_to_json against each other and against literal JSON. Two small
 * helpers turn a text into a QJsonObject and an object back into compact bytes, so an expectation
 * can be written as exact JSON, while same_entries compares two dictionaries by content. The tests
 * then follow a full round trip, a key that sits in several maps at once, and reading into a
 * dictionary that already holds entries, where both the values and the addresses of nested
 * dictionaries matter. Each test builds its own Dict, so their order is free.
 */
#include "Support/TestMain.h"
#include "document/DictJson.h"

#include "Dict.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

QJsonObject parse(const char* json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A malformed text gives a null document, whose object() is simply empty. Without this stop, a
    // test that expects an empty target would pass on a typing error in its JSON.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return document.object();
}

QByteArray compact(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so the bytes do not depend on the order of insertion and
    // can be compared with a literal.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Entry by entry, nested dictionaries and list order included.
bool same_entries(const Dict& a, const Dict& b)
{
    if (a.doubles() != b.doubles() || a.bools() != b.bools() || a.strings() != b.strings())
        return false;
    // With equal sizes, looking up each key of a in b is enough: if all of them are found, b has
    // no room for an extra one. The loops below need no second pass from b to a.
    if (a.dicts().size() != b.dicts().size() || a.lists().size() != b.lists().size())
        return false;
    for (const auto& [key, nested] : a.dicts())
        if (!b.has_dict(key) || !same_entries(*nested, b.get_dict(key)))
            return false;
    for (const auto& [key, items] : a.lists()) {
        auto other = b.lists().find(key);
        if (other == b.lists().end() || other->second.size() != items.size())
            return false;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!same_entries(*items[i], *other->second[i]))
                return false;
    }
    return true;
}

}

class DictJsonTest : public QObject {
    Q_OBJECT
private slots:
    void every_kind_survives_the_round_trip()
    {
        Dict source;
        source.set_double("x", 12.5);
        source.set_double("negative", -3);
        source.set_bool("flipped", true);
        source.set_string("name", "U1");
        Dict& view = source.add_dict("view");
        view.set_double("zoom", 1.25);
        view.add_dict("inner").set_string("deep", "yes");
        source.add_list_item("segments").set_double("x1", 1);
        Dict& second = source.add_list_item("segments");
        second.set_double("x1", 2);
        second.add_list_item("children").set_bool("leaf", false);
        // An empty list has no item to carry it across, so its key has to be written for its own
        // sake.
        source.new_list("no_items");
        // Non-ASCII keys and texts travel byte for byte.
        source.set_string("\xCE\xA9mega", "gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80");

        Dict copy;
        json_to_dict(dict_to_json(source), copy);
        QVERIFY(same_entries(source, copy));
        QCOMPARE(copy.get_string("\xCE\xA9mega"), std::string("gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80"));
        QCOMPARE(copy.get_list("segments")[1]->get_double("x1"), 2.0);
        QVERIFY(copy.has_list("no_items"));
        QVERIFY(copy.get_list("no_items").empty());
    }

    void a_key_in_two_maps_is_written_once_data()
    {
        QTest::addColumn<QByteArray>("kinds");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("sub-dictionary beats string") << QByteArray("sd") << QByteArray(R"({"k":{}})");
        QTest::newRow("list beats sub-dictionary") << QByteArray("dl") << QByteArray(R"({"k":[]})");
        QTest::newRow("string beats boolean") << QByteArray("bs") << QByteArray(R"({"k":"t"})");
        QTest::newRow("boolean beats number") << QByteArray("nb") << QByteArray(R"({"k":true})");
        QTest::newRow("list beats number") << QByteArray("nl") << QByteArray(R"({"k":[]})");
    }
    void a_key_in_two_maps_is_written_once()
    {
        QFETCH(QByteArray, kinds);
        QFETCH(QByteArray, expected);
        Dict dict;
        // Each letter puts the same key into one more map of the dictionary, which keeps its kinds
        // apart. JSON has room for one value per key, and the rows together give the ranking:
        // list, sub-dictionary, string, boolean, number. For "sd" the text "t" is lost and {} is
        // written.
        for (char kind : kinds) {
            switch (kind) {
            case 'n': dict.set_double("k", 1); break;
            case 'b': dict.set_bool("k", true); break;
            case 's': dict.set_string("k", "t"); break;
            case 'd': dict.add_dict("k"); break;
            case 'l': dict.new_list("k"); break;
            }
        }
        QCOMPARE(compact(dict_to_json(dict)), expected);
    }

    void reading_replaces_every_earlier_entry()
    {
        Dict target;
        target.set_double("old_number", 1);
        target.set_bool("old_bool", true);
        target.set_string("old_text", "t");
        target.add_dict("old_dict").set_double("a", 1);
        target.add_list_item("old_list");
        json_to_dict(parse("{}"), target);
        QVERIFY(target.empty());
        QCOMPARE(compact(dict_to_json(Dict())), QByteArray("{}"));
    }

    void rewriting_a_record_reuses_its_nested_dictionaries()
    {
        Dict target;
        json_to_dict(parse(R"({"view": {"zoom": 2}, "segments": [{"x": 1}, {"x": 2}], "gone": {"a": 1}})"), target);
        // The addresses are kept to tell reuse from replacement: equal contents would not show
        // whether code holding a pointer to a nested dictionary still points into the record after
        // the second read.
        const Dict* view = &target.get_dict("view");
        const Dict* first = target.get_list("segments")[0];
        Dict& gone = target.get_dict("gone");

        json_to_dict(parse(R"({"view": {"pan": 5}, "segments": [{"y": 3}], "gone": 7})"), target);
        QCOMPARE(&target.get_dict("view"), view);
        QVERIFY(!target.get_dict("view").has_double("zoom"));
        QCOMPARE(target.get_list("segments").size(), std::size_t(1));
        QCOMPARE(target.get_list("segments")[0], first);
        QVERIFY(!first->has_double("x"));
        QVERIFY(!target.has_dict("gone"));
        QCOMPARE(target.get_double("gone"), 7.0);
        // A dictionary handed out earlier stays valid.
        QCOMPARE(gone.get_double("a"), 1.0);
    }

    void json_kinds_without_a_home_are_dropped_or_empty()
    {
        Dict target;
        target.set_string("gone", "was here");
        json_to_dict(parse(R"({"n": 5, "nothing": null, "mixed": [1, "s", {"b": true}, [2], null],
                             "empty": [], "obj": {"t": "v", "nil": null}})"),
                     target);
        QCOMPARE(target.get_double("n"), 5.0);
        QVERIFY(!target.has_double("nothing") && !target.has_bool("nothing") && !target.has_string("nothing")
                && !target.has_dict("nothing") && !target.has_list("nothing"));
        QVERIFY(!target.has_string("gone"));

        const Dict::DictList& mixed = target.get_list("mixed");
        // An item that is no object still takes its place as an empty dictionary, so positions
        // hold: {"b": true} is third in the JSON and is found at index 2.
        QCOMPARE(mixed.size(), std::size_t(5));
        QVERIFY(mixed[0]->empty() && mixed[1]->empty() && mixed[3]->empty() && mixed[4]->empty());
        QCOMPARE(mixed[2]->get_bool("b"), true);
        QVERIFY(target.has_list("empty"));
        QVERIFY(target.get_list("empty").empty());
        QCOMPARE(target.get_dict("obj").get_string("t"), std::string("v"));
        QVERIFY(!target.get_dict("obj").has_string("nil"));

        // A number read as a double is written back as the same JSON number.
        QCOMPARE(compact(dict_to_json(target)),
                 QByteArray(R"({"empty":[],"mixed":[{},{},{"b":true},{},{}],"n":5,"obj":{"t":"v"}})"));
    }
};

TAVRION_GUI_APPLESS_TEST_MAIN(DictJsonTest)
#include "DictJsonTest.moc"
