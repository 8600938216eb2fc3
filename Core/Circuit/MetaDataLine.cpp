/*
 * Copies key and value exactly as given and hands the position to Line.
 */
#include "MetaDataLine.h"

MetaDataLine::MetaDataLine(const std::string& key, const std::string& value, int line_number,
                           const std::string& file_path)
    : Line(line_number, file_path), key(key), value(value)
{
}
