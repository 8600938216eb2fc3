#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// A tree of typed attributes: numbers, truth values, texts, nested
// dictionaries and lists of dictionaries, each kind in its own map ordered by
// the bytes of the key. The GUI keeps its drawing layout here; the core only
// carries the entries along with their owner and never reads a key.
//
// A Dict owns every nested Dict it creates and frees them only when it is
// destroyed itself: a nested Dict handed out stays valid even after its entry
// was replaced or its list emptied. That is why the maps of nested
// dictionaries are only readable from outside; new entries come from the
// operations below, which keep every reachable nested Dict owned.
//
// Every port, net and component is a Dict, yet nearly all of them stay empty
// in a simulation: the entries live in storage made on the first write, so
// that an empty Dict costs one pointer and the kernel's objects stay small
// enough to share cache lines. Reading an empty Dict sees empty maps.
class Dict {
public:
    using DoubleMap = std::map<std::string, double>;
    using BoolMap = std::map<std::string, bool>;
    using StringMap = std::map<std::string, std::string>;
    using DictMap = std::map<std::string, Dict*>;
    using DictList = std::vector<Dict*>;
    using ListMap = std::map<std::string, DictList>;

    Dict() = default;
    Dict(const Dict& source);
    // Deep copy. The nested dictionaries this Dict held before stay owned
    // until it is destroyed; the copies join them. Safe when the source is
    // this Dict itself or one of its ancestors or descendants.
    Dict& operator=(const Dict& source);
    virtual ~Dict();

    DoubleMap& doubles() { return _write().doubles; }
    const DoubleMap& doubles() const { return _read().doubles; }
    BoolMap& bools() { return _write().bools; }
    const BoolMap& bools() const { return _read().bools; }
    StringMap& strings() { return _write().strings; }
    const StringMap& strings() const { return _read().strings; }
    const DictMap& dicts() const { return _read().dicts; }
    const ListMap& lists() const { return _read().lists; }

    // True when no entry of any kind exists; owned but unreachable nested
    // dictionaries do not count.
    bool empty() const;

    bool has_double(const std::string& key) const;
    bool has_bool(const std::string& key) const;
    bool has_string(const std::string& key) const;
    void set_double(const std::string& key, double value);
    void set_bool(const std::string& key, bool value);
    void set_string(const std::string& key, const std::string& value);
    // An absent key throws Error, or with `create` is inserted as 0, false or "".
    double get_double(const std::string& key, bool create = false);
    bool get_bool(const std::string& key, bool create = false);
    std::string get_string(const std::string& key, bool create = false);
    void remove_string(const std::string& key);

    bool has_dict(const std::string& key) const;
    Dict& get_dict(const std::string& key, bool create = false);
    const Dict& get_dict(const std::string& key) const;
    // Stores a new empty nested Dict under the key, replacing any earlier one.
    Dict& add_dict(const std::string& key);
    Dict& get_or_add_dict(const std::string& key);
    // Takes the key's nested Dict out of the map; it stays owned and valid.
    void remove_dict(const std::string& key);

    bool has_list(const std::string& key) const;
    // The list of the key, emptied (or created empty).
    const DictList& new_list(const std::string& key);
    const DictList& get_list(const std::string& key, bool create = false);
    // Appends a new empty Dict to the list of the key, creating the list if needed.
    Dict& add_list_item(const std::string& key);
    // The key's list with exactly `count` items: the first ones kept as they
    // are, missing ones appended empty, surplus ones taken out (still owned).
    // Rewriting a list in place this way makes no new Dict for items it keeps.
    const DictList& resize_list(const std::string& key, std::size_t count);
    // Takes the key's list out of the map; its items stay owned and valid.
    void remove_list(const std::string& key);
    // The first item whose text entry "name" equals `name`; with `create` a
    // missing list or item is made.
    Dict& find_in_list(const std::string& key, const std::string& name, bool create = false);

    // Debug dump through TLog, one level deeper than the caller's scope.
    void print() const;

private:
    struct Entries {
        DoubleMap doubles;
        BoolMap bools;
        StringMap strings;
        DictMap dicts;
        ListMap lists;
        std::vector<std::unique_ptr<Dict>> owned;
    };

    // The entries, or a shared empty set while none was written.
    const Entries& _read() const;
    // The entries, made on first use.
    Entries& _write();
    Dict& _new_owned_dict();
    Dict& _append_to_list(DictList& list);
    // Fills this Dict, which must not be reachable from `source`, with a deep copy.
    void _copy_from(const Dict& source);

    std::unique_ptr<Entries> _entries;
};
