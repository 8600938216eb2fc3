#pragma once

#include "Dict.h"

#include <string>

// A named net tag without a wire: the persistent record behind a stub on the
// canvas. The circuit keeps a registry of them by id; the inherited Dict holds
// the stub's layout record ("circuit_layout").
class NetStub : public Dict {
public:
    explicit NetStub(const std::string& id) : _id(id) {}

    // Lower-case hexadecimal text of one rand() value.
    static std::string make_id();

    const std::string& get_id() const { return _id; }
    void set_id(const std::string& id) { _id = id; }
    void new_id() { _id = make_id(); }

private:
    std::string _id;
};
