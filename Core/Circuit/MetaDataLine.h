#pragma once

#include "Line.h"

#include <string>

// "MetaData <key> "<value>"": one value appended to the circuit's list for
// the key, with the file's escapes already undone.
class MetaDataLine : public Line {
public:
    MetaDataLine(const std::string& key, const std::string& value, int line_number, const std::string& file_path);

    std::string key;
    std::string value;
};
