/*
 * Drives one output port with a fixed value taken from the parameters. apply_parameters turns them
 * into _size and _value, and the constructor, start and evaluate write _value to the port, with
 * time 0 whatever time the caller passes. New parameters on a built part therefore reach the port
 * at the next start or evaluate.
 */
#include "Components/Const.h"

#include "Circuit/Port.h"
#include "Components/PartParameters.h"
#include "Error.h"
#include "Support/HexText.h"

#include <algorithm>

static const ParaMap const_defaults("(size=8,value=ff)");

Const::Const(const std::string& name, const ParaMap& parameters)
    : Component(class_name, name, parameters)
{
    // The parameters come first because the port is created with _size. _out is still null at this
    // point, so the width check in apply_parameters does not run.
    apply_parameters();
    _out = create_port(_size, PortDirection::Output, "out");
    // The port holds the constant from construction on, before any run.
    _out->set_value(_value, 0);
}

void Const::start(int)
{
    _out->set_value(_value, 0);
}

void Const::evaluate(int)
{
    _out->set_value(_value, 0);
}

std::vector<std::string> Const::parameter_names() const
{
    return {"size", "value"};
}

void Const::apply_parameters()
{
    const ParaMap& parameters = get_parameters();
    if (!parameters.has("size"))
        throw Error("A Const unit needs a 'size' parameter.");
    const int size = parse_part_width(get_type(), get_name(), "size", parameters.at("size"));
    if (!parameters.has("value"))
        throw Error("A Const unit needs a 'value' parameter.");
    if (_out && size != _out->width())
        throw Error("Const '%s': the size cannot change from %d to %d once the part is built.",
                    get_name().c_str(), _out->width(), size);
    // Only the low `size` levels survive, so a long text is cut before it
    // becomes a Value (which could not hold more than 255 levels).
    const std::string levels = hex_to_binary(parameters.at("value"));
    // Eight levels with size 5 give kept = 5 and keep the text from index 3 on; with size 12 all
    // eight are kept and resize adds the other four.
    const std::size_t kept = std::min(levels.size(), static_cast<std::size_t>(size));
    Value value(std::string_view(levels).substr(levels.size() - kept), 0);
    value.resize(size);
    // The members change only after the checks above have passed, so a refused size or a missing
    // key leaves the old constant in place.
    _size = size;
    _value.swap(value);
}

ParaMap Const::default_options()
{
    return const_defaults;
}

std::string Const::help_text()
{
    return "<b>size</b> The bit width of the constant.<p><b>value</b> The value of the constant "
           "(will be truncated to fit within 2^size-1).";
}
