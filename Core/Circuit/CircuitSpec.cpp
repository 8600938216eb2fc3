#include "CircuitSpec.h"

#include "CircuitFileReader.h"

CircuitSpec::CircuitSpec(const std::string& path) : _name(path), _file_path(path)
{
    CircuitFileReader(*this).read();
}

CircuitSpec::CircuitSpec(const std::string& name, const std::string& file_path, CircuitSpec* parent)
    : _name(name), _file_path(file_path), _parent(parent)
{
}

CircuitSpec::~CircuitSpec() = default;

std::string CircuitSpec::get_file_path() const
{
    for (const CircuitSpec* spec = this; spec; spec = spec->_parent)
        if (!spec->_file_path.empty())
            return spec->_file_path;
    return std::string();
}
