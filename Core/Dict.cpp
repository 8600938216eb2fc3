/*
 * Stores typed entries under text keys and builds trees of them. Reads go through _read, which
 * never allocates, and writes through _write, which makes the storage on first use. Nested
 * dictionaries are created in one place, _new_owned_dict, and the maps and lists hold plain
 * pointers to them, so taking out an entry drops a pointer and not the object. Copying walks the
 * tree and creates new nested dictionaries at every level.
 */
#include "Dict.h"

#include "Error.h"
#include "TLog.h"

Dict::Dict(const Dict& source)
{
    _copy_from(source);
}

Dict& Dict::operator=(const Dict& source)
{
    if (this == &source)
        return *this;
    // Copy into a Dict that the source cannot reach first: copying straight
    // into this one would recurse forever when the source is an ancestor and
    // would read entries it is clearing when the source is a descendant.
    Dict copy;
    copy._copy_from(source);
    // With no storage here there are no earlier nested dictionaries to keep, so the copy's storage
    // is taken whole. It is null when the source never had an entry, and this Dict then stays
    // without storage too.
    if (!_entries) {
        _entries = std::move(copy._entries);
        return *this;
    }
    Entries& mine = *_entries;
    // _write gives even an empty copy its storage, so the moves below then empty the maps of this
    // Dict.
    Entries& copied = copy._write();
    mine.doubles = std::move(copied.doubles);
    mine.bools = std::move(copied.bools);
    mine.strings = std::move(copied.strings);
    mine.dicts = std::move(copied.dicts);
    mine.lists = std::move(copied.lists);
    // Appends and does not replace: references handed out earlier point into the old part of this
    // vector. Moving the owners leaves the nested objects where they are, so the pointers just
    // moved into the maps still hold.
    for (auto& owned : copied.owned)
        mine.owned.push_back(std::move(owned));
    return *this;
}

Dict::~Dict() = default;

const Dict::Entries& Dict::_read() const
{
    // Shared by all empty Dicts, which works because it is only handed out as const.
    static const Entries none;
    return _entries ? *_entries : none;
}

Dict::Entries& Dict::_write()
{
    if (!_entries)
        _entries = std::make_unique<Entries>();
    return *_entries;
}

void Dict::_copy_from(const Dict& source)
{
    if (!source._entries)
        return;
    const Entries& from = *source._entries;
    Entries& to = _write();
    to.doubles = from.doubles;
    to.bools = from.bools;
    to.strings = from.strings;
    for (const auto& [key, nested] : from.dicts)
        add_dict(key)._copy_from(*nested);
    for (const auto& [key, items] : from.lists) {
        // Makes the key before the items, so a list without items is copied as an empty list and
        // does not vanish.
        new_list(key);
        for (const Dict* item : items)
            add_list_item(key)._copy_from(*item);
    }
}

bool Dict::empty() const
{
    // Looks at the maps and not at the storage pointer, because storage remains after its last
    // entry was removed.
    const Entries& entries = _read();
    return entries.doubles.empty() && entries.bools.empty() && entries.strings.empty() && entries.dicts.empty()
        && entries.lists.empty();
}

bool Dict::has_double(const std::string& key) const
{
    return _read().doubles.contains(key);
}

bool Dict::has_bool(const std::string& key) const
{
    return _read().bools.contains(key);
}

bool Dict::has_string(const std::string& key) const
{
    return _read().strings.contains(key);
}

void Dict::set_double(const std::string& key, double value)
{
    _write().doubles[key] = value;
}

void Dict::set_bool(const std::string& key, bool value)
{
    _write().bools[key] = value;
}

void Dict::set_string(const std::string& key, const std::string& value)
{
    _write().strings[key] = value;
}

double Dict::get_double(const std::string& key, bool create)
{
    // After this check the [] below either finds the key or, with create, inserts 0. Without the
    // check a lookup would silently add the key. The bool and string getters work the same way.
    if (!create && !has_double(key))
        throw Error("No such double: '%s'", key.c_str());
    return _write().doubles[key];
}

bool Dict::get_bool(const std::string& key, bool create)
{
    if (!create && !has_bool(key))
        throw Error("No such bool: '%s'", key.c_str());
    return _write().bools[key];
}

std::string Dict::get_string(const std::string& key, bool create)
{
    if (!create && !has_string(key))
        throw Error("No such string: '%s'", key.c_str());
    return _write().strings[key];
}

void Dict::remove_string(const std::string& key)
{
    if (_entries)
        _entries->strings.erase(key);
}

bool Dict::has_dict(const std::string& key) const
{
    return _read().dicts.contains(key);
}

Dict& Dict::get_dict(const std::string& key, bool create)
{
    // Searches through the read view, so a failed lookup makes no storage.
    const DictMap& dicts = _read().dicts;
    auto it = dicts.find(key);
    if (it != dicts.end())
        return *it->second;
    if (!create)
        throw Error("No such dict: '%s'", key.c_str());
    return add_dict(key);
}

const Dict& Dict::get_dict(const std::string& key) const
{
    const DictMap& dicts = _read().dicts;
    auto it = dicts.find(key);
    if (it == dicts.end())
        throw Error("No such dict: '%s'", key.c_str());
    return *it->second;
}

Dict& Dict::add_dict(const std::string& key)
{
    // The new Dict is owned before the map points to it. A Dict replaced under the same key stays
    // in the owned vector.
    Dict& nested = _new_owned_dict();
    _write().dicts[key] = &nested;
    return nested;
}

Dict& Dict::get_or_add_dict(const std::string& key)
{
    return get_dict(key, true);
}

void Dict::remove_dict(const std::string& key)
{
    if (_entries)
        _entries->dicts.erase(key);
}

bool Dict::has_list(const std::string& key) const
{
    return _read().lists.contains(key);
}

const Dict::DictList& Dict::new_list(const std::string& key)
{
    DictList& list = _write().lists[key];
    // Drops the pointers only; the former items stay owned by this Dict.
    list.clear();
    return list;
}

const Dict::DictList& Dict::get_list(const std::string& key, bool create)
{
    const ListMap& lists = _read().lists;
    auto it = lists.find(key);
    if (it != lists.end())
        return it->second;
    if (!create)
        throw Error("No such list: '%s'", key.c_str());
    return new_list(key);
}

Dict& Dict::add_list_item(const std::string& key)
{
    ListMap& lists = _write().lists;
    auto it = lists.find(key);
    if (it == lists.end())
        it = lists.emplace(key, DictList()).first;
    return _append_to_list(it->second);
}

const Dict::DictList& Dict::resize_list(const std::string& key, std::size_t count)
{
    DictList& list = _write().lists[key];
    // Resizing 5 items to 2 keeps the first two; going from 2 to 4 keeps both and appends two
    // empty ones.
    if (list.size() > count)
        list.resize(count);
    while (list.size() < count)
        _append_to_list(list);
    return list;
}

void Dict::remove_list(const std::string& key)
{
    if (_entries)
        _entries->lists.erase(key);
}

Dict& Dict::find_in_list(const std::string& key, const std::string& name, bool create)
{
    // Without create, a missing list already throws here, with the message of get_list; the error
    // below is for a list that has no matching item. With create, a missing list is made empty and
    // the loop finds nothing.
    for (Dict* item : get_list(key, create)) {
        // An item without a "name" entry is passed over; reading it through _read adds nothing to
        // it.
        const StringMap& strings = item->_read().strings;
        auto found = strings.find("name");
        if (found != strings.end() && found->second == name)
            return *item;
    }
    if (!create)
        throw Error("No such dict with name='%s' in list '%s'", name.c_str(), key.c_str());
    Dict& item = _append_to_list(_write().lists[key]);
    item.set_string("name", name);
    return item;
}

Dict& Dict::_new_owned_dict()
{
    auto& owned = _write().owned;
    // Each Dict has its own allocation, so its address stays the same when this vector grows.
    owned.push_back(std::make_unique<Dict>());
    return *owned.back();
}

Dict& Dict::_append_to_list(DictList& list)
{
    // The list is a reference into this Dict's own storage. It stays valid because making the item
    // touches only the owned vector, not the map of lists.
    Dict& item = _new_owned_dict();
    list.push_back(&item);
    return item;
}

void Dict::print() const
{
    const Entries& entries = _read();
    {
        // Each kind has a scope of its own that closes before the next one opens, which keeps all
        // kinds at the same depth. Nested dictionaries print while their scope is open and so land
        // deeper.
        TLog scope;
        for (const auto& [key, text] : entries.strings)
            scope.log_message("%s: '%s'", key.c_str(), text.c_str());
    }
    {
        TLog scope;
        for (const auto& [key, number] : entries.doubles)
            scope.log_message("%s: %5.1f", key.c_str(), number);
    }
    {
        TLog scope;
        for (const auto& [key, truth] : entries.bools)
            scope.log_message("%s: %d", key.c_str(), truth ? 1 : 0);
    }
    {
        TLog scope;
        for (const auto& [key, nested] : entries.dicts) {
            scope.log_message("%s:", key.c_str());
            nested->print();
        }
    }
    {
        TLog scope;
        for (const auto& [key, items] : entries.lists) {
            scope.log_message("%s (%zu):", key.c_str(), items.size());
            for (std::size_t i = 0; i < items.size(); ++i) {
                scope.log_message("[%zu]", i);
                items[i]->print();
            }
        }
    }
}
