#include "document/DictJson.h"

#include "Dict.h"

#include <QJsonArray>

#include <string>
#include <vector>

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
    // Rewrites in place: a key that stays an object or an array keeps its
    // nested dictionaries. A Dict frees nested dictionaries only when it dies,
    // so making fresh ones for every rewrite of a record would grow it without
    // bound over a long editing session.
    target.doubles().clear();
    target.bools().clear();
    target.strings().clear();
    std::vector<std::string> stale;
    for (const auto& [key, nested] : target.dicts())
        if (!object.value(key_text(key)).isObject())
            stale.push_back(key);
    for (const std::string& key : stale)
        target.remove_dict(key);
    stale.clear();
    for (const auto& [key, items] : target.lists())
        if (!object.value(key_text(key)).isArray())
            stale.push_back(key);
    for (const std::string& key : stale)
        target.remove_list(key);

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
            json_to_dict(value.toObject(), target.get_or_add_dict(key));
            break;
        case QJsonValue::Array: {
            // An element that is not an object leaves its item empty, so the
            // list keeps the array's length.
            const QJsonArray array = value.toArray();
            const Dict::DictList& items = target.resize_list(key, static_cast<std::size_t>(array.size()));
            for (int i = 0; i < array.size(); ++i)
                json_to_dict(array[i].toObject(), *items[static_cast<std::size_t>(i)]);
            break;
        }
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
        }
    }
}
