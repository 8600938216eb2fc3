#pragma once

#include <QJsonObject>

class Dict;

// The one bridge between the core's attribute dictionaries and JSON: layouts,
// the clipboard and undo exchange drawing attributes through these two.
//
// Numbers, truth values, texts, nested dictionaries and lists of dictionaries
// map to their JSON kinds. A key held in more than one map is written once,
// with the value of the later kind in that order (a list wins, a number loses).
QJsonObject dict_to_json(const Dict& dict);

// Rewrites `target` from the object. Every JSON object is accepted: null drops
// its key, and an array element that is not an object becomes an empty item,
// so a list keeps the array's length. Nested dictionaries come from the
// target's own operations and are owned by it; those of keys that stay nested
// are rewritten in place, so rewriting a record again and again makes none.
void json_to_dict(const QJsonObject& object, Dict& target);
