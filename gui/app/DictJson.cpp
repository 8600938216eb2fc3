/*
 * Converts a Dict to a JSON object and back, each direction calling itself for nested dictionaries
 * and list items. A Dict keeps a separate map per kind of value, while a JSON object has one value
 * per key, so a key used in two maps does not survive the round trip twice.
 */
#include "app/DictJson.h"

#include "Dict.h"

#include <QJsonArray>

namespace {

QString key_text(const std::string& key)
{
    return QString::fromUtf8(key.data(), static_cast<int>(key.size()));
}

}

QJsonObject dict_to_json(const Dict& dict)
{
    // Insertion order sets which kind wins a key shared between maps.
    QJsonObject object;
    // Inserting an existing key replaces its value: a key held both as a number and as a list
    // comes out as the list.
    for (const auto& [key, number] : dict.doubles())
        object.insert(key_text(key), number);
    for (const auto& [key, truth] : dict.bools())
        object.insert(key_text(key), truth);
    for (const auto& [key, text] : dict.strings())
        object.insert(key_text(key), key_text(text));
    for (const auto& [key, nested] : dict.dicts())
        object.insert(key_text(key), dict_to_json(*nested));
    for (const auto& [key, items] : dict.lists()) {
        QJsonArray array;
        for (const Dict* item : items)
            array.append(dict_to_json(*item));
        object.insert(key_text(key), array);
    }
    return object;
}

void json_to_dict(const QJsonObject& object, Dict& target)
{
    // Empties every map; the nested dictionaries stay owned by the target.
    target = Dict();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = it.key().toStdString();
        const QJsonValue value = it.value();
        switch (value.type()) {
        case QJsonValue::Double:
            target.set_double(key, value.toDouble());
            break;
        case QJsonValue::Bool:
            target.set_bool(key, value.toBool());
            break;
        case QJsonValue::String:
            target.set_string(key, value.toString().toStdString());
            break;
        case QJsonValue::Object:
            json_to_dict(value.toObject(), target.add_dict(key));
            break;
        case QJsonValue::Array:
            // Made before the loop, so that an empty array is still passed on as a list.
            target.new_list(key);
            // An element that is no object converts to an empty one, so [1, {"a": 2}] gives two
            // items, the first empty, and positions are kept.
            for (const QJsonValue element : value.toArray())
                json_to_dict(element.toObject(), target.add_list_item(key));
            break;
        // A null leaves no entry under its key.
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
        }
    }
}
