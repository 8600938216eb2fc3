#pragma once

#include <QJsonObject>
#include <QString>

#include <map>
#include <string>

class Component;

// The drawings inside the instances of local sub-circuit types, for one
// level of a layout file while it is written or read.
//
// Every instance of a local type is a copy of its one declaration, and an
// edit inside one renews the others, drawing included. Written out for each
// instance, a small local circuit used many times would multiply the file;
// so an instance drawn as the first listed instance of its type goes without
// a drawing, and reading gives it that one.
//
// Drawings are compared without the ids of the instance's own ports: each
// instance has its own, held by its node record, and a renewed copy still
// carries those of the instance it was copied from until it is shown. A
// drawing read this way carries the instance's own ids. A drawing that
// differs otherwise (instances drawn apart) is written whole.
//
// Records are node records as NodeLayout::to_json makes them, the
// drawing under "circuit", in the order the layout lists them.
class SharedInteriorLayouts {
public:
    // Whether writing may leave the record's drawing out. A record without
    // one is no instance of a local type and is never shared.
    bool can_leave_out(const Component& instance, const QJsonObject& record);
    // The record with the drawing it shares put in, when it has none.
    QJsonObject completed(const Component& instance, QJsonObject record);

private:
    using PortIds = std::map<QString, QString>;

    // By port name, from the record's node ports.
    static PortIds _own_port_ids(const QJsonObject& record);
    // The drawing with the ids of the circuit's ports set to those: in the
    // ports' records and where a wire ends at one.
    static QJsonObject _with_port_ids(const QJsonObject& drawing, const PortIds& ids);

    // The first drawing of each type name.
    std::map<std::string, QJsonObject> _first;
};
