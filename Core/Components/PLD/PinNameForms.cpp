#include "PinNameForms.h"

std::string normalize_pin_name(const std::string& name)
{
    if (name.empty() || name.front() != '/')
        return name;
    return "_" + name.substr(1);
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
        forms.underscore = "_" + normalized;
    }
    return forms;
}
