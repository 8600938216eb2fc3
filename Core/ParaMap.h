#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// The parameters of one component instance (or the options of a port): names
// mapped to texts kept exactly as written. The typed getters leave their target
// untouched when the name is absent, so a part sets its defaults first and lets
// the parameters override them. Text form: "(name=value,name=value)".
//
// Copies share their entries until one of them changes: every gate of a
// design read from a file with the same parameters holds one map, and a map
// of its own cost each of them a heap block per entry. A change through a
// reference from the non-const `map()` or `operator[]` reaches only this
// map if made before the map is copied again.
class ParaMap {
public:
    ParaMap() = default;
    ParaMap(const ParaMap&) = default;
    ParaMap(ParaMap&&) = default;
    explicit ParaMap(const std::string& text);
    // Not virtual: nothing derives from it, and every part keeps one.
    ~ParaMap() = default;

    ParaMap& operator=(const ParaMap&) = default;
    ParaMap& operator=(ParaMap&&) = default;

    bool has(const std::string& name) const;
    // Throws std::out_of_range when the name is absent.
    const std::string& at(const std::string& name) const;
    std::string& operator[](const std::string& name);
    std::size_t size() const;
    const std::map<std::string, std::string>& map() const;
    std::map<std::string, std::string>& map();
    std::vector<std::string> keys() const;
    void clear();

    // The low 32 bits of parse_number of the value; its exceptions pass through.
    void get_int(const std::string& name, int& out) const;
    void get_float(const std::string& name, float& out) const;
    // "yes", "1", "true" and "no", "0", "false" in any case; others leave out alone.
    void get_bool(const std::string& name, bool& out) const;

    // "(a=1,b=2)" in name order; "" when empty. Nothing is quoted or escaped.
    std::string to_text() const;
    // The same without the entries whose value equals the one in defaults.
    std::string to_text_non_default(const ParaMap& defaults) const;

    // Adds the pairs of a text in the form above to the entries present.
    // Throws Error "Parameters malformed: '...': unterminated string." on an
    // unclosed double quote, keeping the pairs completed before it.
    void parse(const std::string& text);

private:
    using Entries = std::map<std::string, std::string>;

    const Entries& _read() const;
    // The entries, made this map's own first.
    Entries& _write();
    void _store(std::string name, std::string value);

    // Null until written: an empty map.
    std::shared_ptr<Entries> _entries;
};
