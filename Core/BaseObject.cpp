#include "BaseObject.h"

#include "Error.h"
#include "ThreadContract.h"

#include <cstdlib>

BaseObject::BaseObject(const std::string& name)
    : _identity(std::make_unique<Identity>(Identity{name, std::string()}))
{
    new_id();
}

BaseObject::BaseObject(const BaseObject& source)
    : Dict(source)
    , _identity(std::make_unique<Identity>(*source._identity))
{
}

BaseObject& BaseObject::operator=(const BaseObject& source)
{
    Dict::operator=(source);
    *_identity = *source._identity;
    return *this;
}

void BaseObject::set_name(const std::string& new_name)
{
    thread_contract::check_between_runs("BaseObject::set_name");
    before_rename(_identity->name, new_name);
    _identity->name = new_name;
}

void BaseObject::new_id()
{
    const int first = std::rand();
    const int second = std::rand();
    _identity->id = format_message("%x%x", static_cast<unsigned>(second), static_cast<unsigned>(first));
}

void BaseObject::before_rename(const std::string&, const std::string&) {}
