/*
 * Holds named text parameters in a map that several objects can share until one of them writes.
 * Reads go through _read and changes through _write, which first gives the object a map of its
 * own. parse fills the map from text such as (a=1,b=2) by way of _store, and to_text writes that
 * form back. The typed getters convert on each call and leave `out` alone when the name is absent.
 */
#include "ParaMap.h"

#include "Support/CLocaleScope.h"
#include "Error.h"
#include "Support/NumberUtils.h"
#include "Support/TextUtils.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

ParaMap::ParaMap(const std::string& text)
{
    parse(text);
}

const ParaMap::Entries& ParaMap::_read() const
{
    // Stands in for a missing map, so readers need no null check.
    static const Entries none;
    return _entries ? *_entries : none;
}

// Copies the map when others hold it too, so they don't see the change. A reference obtained
// earlier from at() or map() then still points into the old map.
ParaMap::Entries& ParaMap::_write()
{
    if (!_entries)
        _entries = std::make_shared<Entries>();
    else if (_entries.use_count() > 1)
        _entries = std::make_shared<Entries>(*_entries);
    return *_entries;
}

bool ParaMap::has(const std::string& name) const
{
    return _read().contains(name);
}

const std::string& ParaMap::at(const std::string& name) const
{
    return _read().at(name);
}

std::string& ParaMap::operator[](const std::string& name)
{
    return _write()[name];
}

std::size_t ParaMap::size() const
{
    return _read().size();
}

const std::map<std::string, std::string>& ParaMap::map() const
{
    return _read();
}

// Overload resolution picks this one for any non-const object, so even a mere look at the entries
// may create or copy the map.
std::map<std::string, std::string>& ParaMap::map()
{
    return _write();
}

std::vector<std::string> ParaMap::keys() const
{
    const Entries& entries = _read();
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const auto& entry : entries)
        names.push_back(entry.first);
    return names;
}

void ParaMap::clear()
{
    // Lets go of this object's hold only; others sharing the map keep their entries.
    _entries.reset();
}

void ParaMap::get_int(const std::string& name, int& out) const
{
    const Entries& entries = _read();
    const auto found = entries.find(name);
    if (found == entries.end())
        return;
    // The value counts up to its first zero byte, as a C string would.
    const std::string& value = found->second;
    out = static_cast<int>(parse_number(std::string_view(value.c_str(), std::strlen(value.c_str()))));
}

void ParaMap::get_float(const std::string& name, float& out) const
{
    const Entries& entries = _read();
    const auto found = entries.find(name);
    if (found == entries.end())
        return;
    double value = 0;
    {
        // atof follows the locale: where the decimal mark is a comma, it would read "1.5" as 1.
        CLocaleScope c_locale;
        value = std::atof(found->second.c_str());
    }
    // Narrowing a double beyond the float range is undefined; it saturates
    // to infinity as the hardware conversion would.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        value = std::copysign(HUGE_VAL, value);
    out = static_cast<float>(value);
}

void ParaMap::get_bool(const std::string& name, bool& out) const
{
    const Entries& entries = _read();
    const auto found = entries.find(name);
    if (found == entries.end())
        return;
    std::string value = found->second;
    trim(value);
    to_lower_in_place(value);
    // Any other word leaves `out` as it was, so the caller's default survives.
    if (value == "yes" || value == "1" || value == "true")
        out = true;
    else if (value == "no" || value == "0" || value == "false")
        out = false;
}

std::string ParaMap::to_text() const
{
    return to_text_non_default(ParaMap());
}

std::string ParaMap::to_text_non_default(const ParaMap& defaults) const
{
    std::string text;
    const Entries& skipped = defaults._read();
    for (const auto& [name, value] : _read()) {
        const auto found = skipped.find(name);
        if (found != skipped.end() && found->second == value)
            continue;
        // Empty text marks the first entry, so when every entry is skipped the result is "" and
        // not "()". Entries come out in the order of the map, not in that of the parsed text.
        text += text.empty() ? "(" : ",";
        text += name;
        text += '=';
        text += value;
    }
    if (!text.empty())
        text += ')';
    return text;
}

void ParaMap::_store(std::string name, std::string value)
{
    trim(name);
    trim(value);
    // A repeated name overwrites: (a=1,a=2) leaves 2.
    _write()[name] = std::move(value);
}

// Adds to the entries already present instead of replacing them all; "()" changes nothing.
void ParaMap::parse(const std::string& text)
{
    if (text.size() <= 2)
        return;
    // The first and last characters are the parentheses.
    const std::string_view body = std::string_view(text).substr(1, text.size() - 2);
    std::string name;
    std::string value;
    bool reading_value = false;
    bool inside_quotes = false;
    for (const char c : body) {
        if (!reading_value) {
            if (c == ',') {
                _store(std::move(name), {});
                // A moved-from string has unspecified content, so it is cleared before the next
                // name is collected.
                name.clear();
            } else if (c == '=') {
                reading_value = true;
            } else {
                name += c;
            }
            continue;
        }
        // Quotes stay in the value and only keep commas from splitting it: (a="x,y",b=1) gives a
        // the value "x,y" with its quotes.
        if (c == '"')
            inside_quotes = !inside_quotes;
        if (c == ',' && !inside_quotes) {
            _store(std::move(name), std::move(value));
            name.clear();
            value.clear();
            reading_value = false;
        } else {
            value += c;
        }
    }
    if (inside_quotes)
        throw Error("Parameters malformed: '%s': unterminated string.", excerpt_for_message(text).c_str());
    // No comma follows the last entry, so it is stored here; (a) gives a an empty value.
    _store(std::move(name), std::move(value));
}
