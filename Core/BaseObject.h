#pragma once

#include "Dict.h"

#include <cstdint>
#include <memory>
#include <string>

// The identity of every named model object: a name for files, paths and
// messages, an id that follows the object through renames, and a Dict of
// attributes (the GUI's layout) inherited from Dict.
class BaseObject : public Dict {
public:
    explicit BaseObject(const std::string& name);
    // Copies attributes, name and id; the copy keeps the source's id until it
    // is given a new one.
    BaseObject(const BaseObject& source);
    BaseObject& operator=(const BaseObject& source);
    ~BaseObject() override = default;

    const std::string& name() const { return _identity->name; }
    // Asks `before_rename` first; when that throws, the name stays as it was.
    // Uniqueness and syntax are the circuit's business, not checked here.
    void set_name(const std::string& new_name);

    std::string id() const;
    void set_id(const std::string& id);
    // Draws a new id from the C library's generator: two numbers printed in
    // lower-case hexadecimal, the second drawn first. Ids need not be unique;
    // programs that want them to differ between runs seed the generator.
    void new_id();

protected:
    // Lets an object move what carries its name (a file named after it)
    // before the rename takes effect; throwing vetoes the rename.
    virtual void before_rename(const std::string& current_name, const std::string& new_name);

private:
    // Names and ids are read by files, paths and messages, never by a run:
    // they live in a block of their own, so that the objects a run works on
    // (ports, nets, parts) stay small. Never null.
    //
    // A drawn id is kept as its two numbers and printed when read: nearly
    // every object keeps the id it was made with, and its text would cost
    // a gate-level design an allocation per port, net and part. An id given
    // as text is kept as given.
    //
    // Both forms share one word, so that the block is 40 bytes (48 with
    // the allocator's header, 64 before): the drawn numbers (each below
    // 2^31, as the generator returns a non-negative int) with the lowest
    // bit set, or the address of the given text, which is even.
    struct Identity {
        std::string name;
        std::uintptr_t id_word = drawn_tag;
        explicit Identity(const std::string& name) : name(name) {}
        Identity(const Identity& source);
        Identity& operator=(const Identity& source);
        ~Identity() { delete given_id(); }

        static constexpr std::uintptr_t drawn_tag = 1;
        // The given text; null for a drawn id.
        std::string* given_id() const
        {
            return id_word & drawn_tag ? nullptr : reinterpret_cast<std::string*>(id_word);
        }
        void set_drawn(unsigned first, unsigned second);
        void set_given(const std::string& id);
        unsigned drawn_first() const { return static_cast<unsigned>(id_word >> 1) & 0x7fffffffu; }
        unsigned drawn_second() const { return static_cast<unsigned>(id_word >> 32); }
    };
    static_assert(sizeof(std::uintptr_t) == 8, "the drawn numbers take both halves of the word");
    std::unique_ptr<Identity> _identity;
};
