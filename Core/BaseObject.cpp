/*
 * Keeps the name, id and attributes of an object through copying, renaming and new ids. The id's
 * word holds either two drawn numbers or the address of a text the Identity owns, and set_drawn
 * and set_given free the old text when they replace it.
 */
#include "BaseObject.h"

#include "Error.h"
#include "ThreadContract.h"

#include <cstdlib>

BaseObject::Identity::Identity(const Identity& source)
    : name(source.name)
{
    // The word already holds the drawn tag from its initialiser, so the delete in set_given finds
    // null.
    if (const std::string* given = source.given_id())
        set_given(*given);
    else
        id_word = source.id_word;
}

BaseObject::Identity& BaseObject::Identity::operator=(const Identity& source)
{
    name = source.name;
    if (const std::string* given = source.given_id())
        set_given(*given);
    else
        set_drawn(source.drawn_first(), source.drawn_second());
    return *this;
}

void BaseObject::Identity::set_drawn(unsigned first, unsigned second)
{
    delete given_id();
    // The second number takes the upper half, the first bits 1 to 31, the tag bit 0: first 5 and
    // second 3 give 0x30000000b.
    id_word = std::uintptr_t(second) << 32 | std::uintptr_t(first) << 1 | drawn_tag;
}

void BaseObject::Identity::set_given(const std::string& id)
{
    // Made before the old text goes, so that an id given as the object's
    // own stays readable until copied.
    auto* given = new std::string(id);
    delete given_id();
    id_word = reinterpret_cast<std::uintptr_t>(given);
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
    // Assignment replaces the name without asking before_rename, unlike set_name.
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
    if (const std::string* given = _identity->given_id())
        return *given;
    // The numbers are not padded: second 0x1 with first 0x23 prints "123", and so does 0x12 with
    // 0x3.
    return format_message("%x%x", _identity->drawn_second(), _identity->drawn_first());
}

void BaseObject::set_id(const std::string& id)
{
    _identity->set_given(id);
}

void BaseObject::new_id()
{
    // Two statements fix the order of the draws; as arguments of one call their order would be
    // unspecified.
    const int first = std::rand();
    const int second = std::rand();
    _identity->set_drawn(static_cast<unsigned>(first), static_cast<unsigned>(second));
}

void BaseObject::before_rename(const std::string&, const std::string&) {}
