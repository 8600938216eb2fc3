// Memory contents from the parameters: the first byte picks the part, the
// first part of the rest is its parameter text (as between the parentheses
// of "Unit 27C64 rom(...)", naming "image.bin" or not), the second part the
// image file's bytes. Loading may warn but never fail.
#include "FuzzFiles.h"

#include "Circuit/Circuit.h"
#include "Components/Memories/GenericMemory.h"
#include "Error.h"
#include "SimLog.h"

#include <array>

namespace {

// Formats every message, as a real sink would, and keeps none.
class FormattingLog : public SimLog {
public:
    void log(LogLevel, const char* format, va_list args) override { format_message_v(format, args); }
    void clear() override {}
};

// The static RAM's 32K cells with their histories take far longer to make
// than the loads take to run, so it gets one slot of eight.
const std::array<const char*, 8> memory_types = {"27C64",     "IDT7132LA", "27C64",     "IDT7132LA",
                                                 "27C64",     "IDT7132LA", "27C64",     "HM62256B"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* type = memory_types[data[0] % memory_types.size()];
    const auto parts = split_input(data + 1, size - 1, 2);
    const FuzzFiles& files = FuzzFiles::instance();
    files.write("image.bin", parts[1]);
    FormattingLog log;
    Circuit root("Root", nullptr);
    root.set_file_path(files.path("top.ctc"));
    root.set_log_sink(&log);
    try {
        Component* part = root.create_component(type, "m(" + std::string(parts[0]) + ")");
        root.add_component(part, false);
        if (dynamic_cast<GenericMemory*>(part) == nullptr)
            __builtin_trap();
    } catch (const Error&) {
    }
    return 0;
}
