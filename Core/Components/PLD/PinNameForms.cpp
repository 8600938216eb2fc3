#include "PinNameForms.h"

namespace {

// Built by append rather than "_" + text: g++ 12 warns falsely (-Wrestrict)
// about the operator form in optimised builds.
std::string with_underscore(const std::string& text, std::size_t from)
{
    std::string result(1, '_');
    result.append(text, from);
    return result;
}

} // namespace

std::string normalize_pin_name(const std::string& name)
{
    if (name.empty() || name.front() != '/')
        return name;
    return with_underscore(name, 1);
}

PinNameForms pin_name_forms(const std::string& name)
{
    std::string normalized = normalize_pin_name(name);
    PinNameForms forms;
    forms.negated = !normalized.empty() && normalized.front() == '_';
    if (forms.negated) {
        forms.plain = normalized.substr(1);
        forms.underscore = normalized;
    } else {
        forms.plain = normalized;
        forms.underscore = with_underscore(normalized, 0);
    }
    return forms;
}
