// Logic programs: tokenized and built into a device.
// Bad input may only end in an Error (or ErrorWithPos).
#include "Components/PLD/ATF22V10C.h"
#include "Components/PLD/PalAsmCompiler.h"
#include "Error.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ATF22V10C device("U1", 10);
    try {
        PalAsmCompiler(&device).compile(text);
    } catch (const Error&) {
    }
    return 0;
}
