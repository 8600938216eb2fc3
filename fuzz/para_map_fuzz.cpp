// Parameter texts: parsing, the typed getters on every entry, and the text
// form read back. Only an unterminated string may fail, and only with Error;
// the number getters may throw the out_of_range their contract names.
#include "Error.h"
#include "ParaMap.h"

#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParaMap map;
    try {
        map.parse(text);
    } catch (const Error&) {
    }
    for (const std::string& name : map.keys()) {
        int n = 0;
        float f = 0;
        bool b = false;
        try {
            map.get_int(name, n);
            map.get_float(name, f);
        } catch (const std::out_of_range&) {
        }
        map.get_bool(name, b);
    }
    ParaMap copy;
    try {
        copy.parse(map.to_text());
    } catch (const Error&) {
    }
    map.to_text_non_default(copy);
    return 0;
}
