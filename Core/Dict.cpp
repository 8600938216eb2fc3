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
    _doubles = std::move(copy._doubles);
    _bools = std::move(copy._bools);
    _strings = std::move(copy._strings);
    _dicts = std::move(copy._dicts);
    _lists = std::move(copy._lists);
    for (auto& owned : copy._owned)
        _owned.push_back(std::move(owned));
    return *this;
}

Dict::~Dict() = default;

void Dict::_copy_from(const Dict& source)
{
    _doubles = source._doubles;
    _bools = source._bools;
    _strings = source._strings;
    for (const auto& [key, nested] : source._dicts)
        add_dict(key)._copy_from(*nested);
    for (const auto& [key, items] : source._lists) {
        new_list(key);
        for (const Dict* item : items)
            add_list_item(key)._copy_from(*item);
    }
}

bool Dict::empty() const
{
    return _doubles.empty() && _bools.empty() && _strings.empty() && _dicts.empty() && _lists.empty();
}

bool Dict::has_double(const std::string& key) const
{
    return _doubles.contains(key);
}

bool Dict::has_bool(const std::string& key) const
{
    return _bools.contains(key);
}

bool Dict::has_string(const std::string& key) const
{
    return _strings.contains(key);
}

void Dict::set_double(const std::string& key, double value)
{
    _doubles[key] = value;
}

void Dict::set_bool(const std::string& key, bool value)
{
    _bools[key] = value;
}

void Dict::set_string(const std::string& key, const std::string& value)
{
    _strings[key] = value;
}

double Dict::get_double(const std::string& key, bool create)
{
    if (!create && !has_double(key))
        throw Error("No such double: '%s'", key.c_str());
    return _doubles[key];
}

bool Dict::get_bool(const std::string& key, bool create)
{
    if (!create && !has_bool(key))
        throw Error("No such bool: '%s'", key.c_str());
    return _bools[key];
}

std::string Dict::get_string(const std::string& key, bool create)
{
    if (!create && !has_string(key))
        throw Error("No such string: '%s'", key.c_str());
    return _strings[key];
}

void Dict::remove_string(const std::string& key)
{
    _strings.erase(key);
}

bool Dict::has_dict(const std::string& key) const
{
    return _dicts.contains(key);
}

Dict& Dict::get_dict(const std::string& key, bool create)
{
    auto it = _dicts.find(key);
    if (it != _dicts.end())
        return *it->second;
    if (!create)
        throw Error("No such dict: '%s'", key.c_str());
    return add_dict(key);
}

const Dict& Dict::get_dict(const std::string& key) const
{
    auto it = _dicts.find(key);
    if (it == _dicts.end())
        throw Error("No such dict: '%s'", key.c_str());
    return *it->second;
}

Dict& Dict::add_dict(const std::string& key)
{
    Dict& nested = _new_owned_dict();
    _dicts[key] = &nested;
    return nested;
}

Dict& Dict::get_or_add_dict(const std::string& key)
{
    return get_dict(key, true);
}

bool Dict::has_list(const std::string& key) const
{
    return _lists.contains(key);
}

const Dict::DictList& Dict::new_list(const std::string& key)
{
    DictList& list = _lists[key];
    list.clear();
    return list;
}

const Dict::DictList& Dict::get_list(const std::string& key, bool create)
{
    auto it = _lists.find(key);
    if (it != _lists.end())
        return it->second;
    if (!create)
        throw Error("No such list: '%s'", key.c_str());
    return new_list(key);
}

Dict& Dict::add_list_item(const std::string& key)
{
    auto it = _lists.find(key);
    if (it == _lists.end())
        it = _lists.emplace(key, DictList()).first;
    return _append_to_list(it->second);
}

Dict& Dict::find_in_list(const std::string& key, const std::string& name, bool create)
{
    for (Dict* item : get_list(key, create)) {
        auto found = item->_strings.find("name");
        if (found != item->_strings.end() && found->second == name)
            return *item;
    }
    if (!create)
        throw Error("No such dict with name='%s' in list '%s'", name.c_str(), key.c_str());
    Dict& item = _append_to_list(_lists[key]);
    item.set_string("name", name);
    return item;
}

Dict& Dict::_new_owned_dict()
{
    _owned.push_back(std::make_unique<Dict>());
    return *_owned.back();
}

Dict& Dict::_append_to_list(DictList& list)
{
    Dict& item = _new_owned_dict();
    list.push_back(&item);
    return item;
}

void Dict::print() const
{
    {
        TLog scope;
        for (const auto& [key, text] : _strings)
            scope.log_message("%s: '%s'", key.c_str(), text.c_str());
    }
    {
        TLog scope;
        for (const auto& [key, number] : _doubles)
            scope.log_message("%s: %5.1f", key.c_str(), number);
    }
    {
        TLog scope;
        for (const auto& [key, truth] : _bools)
            scope.log_message("%s: %d", key.c_str(), truth ? 1 : 0);
    }
    {
        TLog scope;
        for (const auto& [key, nested] : _dicts) {
            scope.log_message("%s:", key.c_str());
            nested->print();
        }
    }
    {
        TLog scope;
        for (const auto& [key, items] : _lists) {
            scope.log_message("%s (%zu):", key.c_str(), items.size());
            for (std::size_t i = 0; i < items.size(); ++i) {
                scope.log_message("[%zu]", i);
                items[i]->print();
            }
        }
    }
}
