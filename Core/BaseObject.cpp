#include "BaseObject.h"

#include "Error.h"

#include <cstdlib>

BaseObject::BaseObject(const std::string& name) : _name(name)
{
    new_id();
}

void BaseObject::set_name(const std::string& new_name)
{
    before_rename(_name, new_name);
    _name = new_name;
}

void BaseObject::new_id()
{
    const int first = std::rand();
    const int second = std::rand();
    _id = format_message("%x%x", static_cast<unsigned>(second), static_cast<unsigned>(first));
}

void BaseObject::before_rename(const std::string&, const std::string&) {}
