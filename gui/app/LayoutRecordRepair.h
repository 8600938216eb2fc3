#pragma once

#include <QJsonObject>
#include <QStringList>

// A layout file is a text a person may have edited. Before its records are
// applied, every value the drawing reads as a number or a truth value is put
// right: one of another kind reads as its default, and a coordinate or size
// beyond any drawing is brought onto the scene's least extent, in reach of
// the view. The records then hold the values in use, which the next save
// writes back. Keys the records do not know are left as they are.
class LayoutRecordRepair {
public:
    // Repairs the layout object in place, its embedded sub-circuit layouts
    // included, and names each value it changed ("nodes/s1/x"), in file order.
    static QStringList repair(QJsonObject& layout);

private:
    // Where a record lies, told only when one of its values is repaired: a
    // sound layout of thousands of records builds no text.
    struct Place {
        const Place* outer = nullptr;
        // The member holding the record; none for the layout itself.
        const char* key = nullptr;
        // An element of an array, named by its "name" or else its index.
        const QJsonObject* record = nullptr;
        int index = -1;
        QString text() const;
    };

    explicit LayoutRecordRepair(QStringList& changed) : _changed(changed) {}

    // Each repairs one record in place and tells whether it changed it.
    bool _layout(QJsonObject& layout, const Place& where);
    bool _node(QJsonObject& node, const Place& where);
    bool _port(QJsonObject& port, const Place& where);
    bool _tree(QJsonObject& tree, const Place& where);
    bool _comment(QJsonObject& comment, const Place& where);
    bool _view(QJsonObject& view, const Place& where);

    // Each takes the record holding the key; an absent key stays absent. A
    // value of another kind becomes `fallback`, a number beyond any drawing
    // becomes `reach` with its sign.
    bool _number(QJsonObject& record, const char* key, double fallback, double reach, const Place& where);
    bool _truth(QJsonObject& record, const char* key, bool fallback, const Place& where);
    template <class Repair>
    bool _each_object(QJsonObject& record, const char* key, const Place& where, Repair repair);
    template <class Repair>
    bool _object(QJsonObject& record, const char* key, const Place& where, Repair repair);

    QStringList& _changed;
};
