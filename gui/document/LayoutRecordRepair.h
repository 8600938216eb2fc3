#pragma once

#include <QStringList>

#include <string>

class Component;
class Dict;

// A layout file is a text a person may have edited. As its records are
// applied, every value the drawing reads as a number or a truth value is put
// right: one of another kind reads as its default, and a coordinate or size
// beyond any drawing is brought onto the scene's least extent, in reach of the
// view. The records then hold the values in use, which the next save writes
// back. Keys the records do not know are left as they are.
//
// The checks run on the records once they are in the objects' dictionaries,
// where a sound record costs a few look-ups.
class LayoutRecordRepair {
public:
    // While one lives, the repairs made are noted in it, named by where they
    // lie ("s1: x"); the reader of a layout file holds one and reports them
    // once. Nested ones note their own.
    LayoutRecordRepair();
    ~LayoutRecordRepair();
    LayoutRecordRepair(const LayoutRecordRepair&) = delete;
    LayoutRecordRepair& operator=(const LayoutRecordRepair&) = delete;

    const QStringList& repaired() const { return _repaired; }

    // The node record of the part and the records of its ports.
    static void node(Component& component);
    static void port(Dict& record, const std::string& owner);
    // A net's wire: every tree of its "layout" record.
    static void net(Dict& layout, const std::string& owner);
    static void comment(Dict& record, const std::string& owner);
    static void view(Dict& record, const std::string& owner);

private:
    static void _tree(Dict& record, const std::string& owner);
    static void _node_record(Dict& record, const std::string& owner);
    // An absent key stays absent. A value of another kind becomes
    // `fallback`, a number beyond any drawing `reach` with its sign.
    static void _number(Dict& record, const char* key, double fallback, double reach, const std::string& owner);
    static void _truth(Dict& record, const char* key, bool fallback, const std::string& owner);
    // Takes the key out of every map but the one of its kind; true when there
    // was something to take.
    static bool _drop_other_kinds(Dict& record, const std::string& key, bool keep_double, bool keep_bool);
    static void _note(const std::string& owner, const char* key);

    static LayoutRecordRepair* _active;
    LayoutRecordRepair* _outer;
    QStringList _repaired;
};
