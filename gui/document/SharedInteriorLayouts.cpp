/*
 * Keeps the first drawing met for each type name in `_first`. Writing asks can_leave_out whether a
 * later record's drawing matches it, and reading calls completed to fill a record that lacks one.
 * Both take the first drawing in list order, so the records must be read in the order they were
 * written.
 */
#include "document/SharedInteriorLayouts.h"

#include "Components/Component.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

const QString drawing_key = QStringLiteral("circuit");

// Every wire end at a port of the map, in a net record's trees, at any depth.
QJsonValue with_wire_end_ids(const QJsonValue& value, const std::map<QString, QString>& ids)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue item : value.toArray())
            array.append(with_wire_end_ids(item, ids));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    // An object without a "port_name" looks up an empty name, which _own_port_ids never puts in
    // the map, so its "port_id" stays.
    const auto port = ids.find(object.value("port_name").toString());
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == QLatin1String("port_id")) {
            if (port != ids.end())
                it.value() = port->second;
        } else if (it.value().isObject() || it.value().isArray()) {
            it.value() = with_wire_end_ids(it.value(), ids);
        }
    }
    return object;
}

}

bool SharedInteriorLayouts::can_leave_out(const Component& instance, const QJsonObject& record)
{
    const QJsonValue drawing = record.value(drawing_key);
    if (!drawing.isObject())
        return false;
    // The first record of a type must be written whole, since reading has nothing else to fill the
    // later ones from.
    const auto [first, inserted] = _first.try_emplace(instance.get_type(), drawing.toObject());
    if (inserted)
        return false;
    // Both sides get this record's ids before they are compared: if port "b" has id 1 in the first
    // drawing and 2 here, both then say 2 and don't count as different.
    const PortIds ids = _own_port_ids(record);
    return _with_port_ids(first->second, ids) == _with_port_ids(drawing.toObject(), ids);
}

QJsonObject SharedInteriorLayouts::completed(const Component& instance, QJsonObject record)
{
    const QJsonValue drawing = record.value(drawing_key);
    if (drawing.isObject()) {
        // A later drawing that differs doesn't replace the first, just as in can_leave_out.
        _first.try_emplace(instance.get_type(), drawing.toObject());
    } else if (drawing.isUndefined()) {
        // With no earlier drawing of the type, the record comes back without one.
        if (const auto first = _first.find(instance.get_type()); first != _first.end())
            record.insert(drawing_key, _with_port_ids(first->second, _own_port_ids(record)));
    }
    return record;
}

SharedInteriorLayouts::PortIds SharedInteriorLayouts::_own_port_ids(const QJsonObject& record)
{
    PortIds ids;
    for (const QJsonValue port : record.value("node").toObject().value("ports").toArray()) {
        const QJsonObject port_record = port.toObject();
        const QString name = port_record.value("name").toString();
        const QString id = port_record.value("pid").toString();
        if (!name.isEmpty() && !id.isEmpty())
            ids.emplace(name, id);
    }
    return ids;
}

QJsonObject SharedInteriorLayouts::_with_port_ids(const QJsonObject& drawing, const PortIds& ids)
{
    if (ids.empty())
        return drawing;
    QJsonObject result = drawing;
    if (drawing.value("ports").isArray()) {
        QJsonArray ports;
        for (const QJsonValue port : drawing.value("ports").toArray()) {
            QJsonObject port_record = port.toObject();
            const auto own = ids.find(port_record.value("name").toString());
            // An id is replaced but none is added to a record without one.
            if (own != ids.end() && port_record.contains("pid")) {
                port_record.insert("pid", own->second);
                ports.append(port_record);
            } else {
                ports.append(port);
            }
        }
        result.insert("ports", ports);
    }
    if (drawing.contains("nets"))
        result.insert("nets", with_wire_end_ids(drawing.value("nets"), ids));
    return result;
}
