#include "Circuit/PortFactory.h"

#include "Circuit/Pin.h"

PortFactory::~PortFactory()
{
    for (Port* port : _ports)
        delete port;
}

Port* PortFactory::create_port(int width, PortDirection direction, const std::string& name)
{
    return _adopt(std::make_unique<Port>(width, direction, name));
}

Pin* PortFactory::create_pin(PortDirection direction, const std::string& name)
{
    return _adopt(std::make_unique<Pin>(direction, name));
}

Port* PortFactory::copy_port(const Port& source)
{
    Port* copy = dynamic_cast<const Pin*>(&source) ? create_pin(source.get_direction(), source.get_name())
                                                   : create_port(source.width(), source.get_direction(), source.get_name());
    copy->set_comment_text(source.comment_text());
    if (source.get_ztr())
        copy->ztr_on();
    else
        copy->ztr_off();
    return copy;
}
