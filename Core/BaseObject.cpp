#include "BaseObject.h"

#include "Error.h"
#include "ThreadContract.h"

#include <cstdlib>

BaseObject::Identity::Identity(const Identity& source)
    : name(source.name)
    , drawn_first(source.drawn_first)
    , drawn_second(source.drawn_second)
    , given_id(source.given_id ? std::make_unique<std::string>(*source.given_id) : nullptr)
{
}

BaseObject::Identity& BaseObject::Identity::operator=(const Identity& source)
{
    name = source.name;
    drawn_first = source.drawn_first;
    drawn_second = source.drawn_second;
    given_id = source.given_id ? std::make_unique<std::string>(*source.given_id) : nullptr;
    return *this;
}

BaseObject::BaseObject(const std::string& name)
    : _identity(std::make_unique<Identity>(name))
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

std::string BaseObject::id() const
{
    if (_identity->given_id)
        return *_identity->given_id;
    return format_message("%x%x", _identity->drawn_second, _identity->drawn_first);
}

void BaseObject::set_id(const std::string& id)
{
    _identity->given_id = std::make_unique<std::string>(id);
}

void BaseObject::new_id()
{
    const int first = std::rand();
    const int second = std::rand();
    _identity->drawn_first = static_cast<unsigned>(first);
    _identity->drawn_second = static_cast<unsigned>(second);
    _identity->given_id.reset();
}

void BaseObject::before_rename(const std::string&, const std::string&) {}
