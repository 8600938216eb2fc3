// A circuit file and one file it may import ("Import \"sub.ctc\""), read into
// a spec tree and built into a circuit, whose log then takes the warnings of
// the reading. Bad input may only end in an Error.
#include "FormattingLog.h"
#include "FuzzFiles.h"

#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = split_input(data, size, 2);
    const FuzzFiles& files = FuzzFiles::instance();
    const std::string top = files.write("top.ctc", parts[0]);
    files.write("sub.ctc", parts[1]);
    try {
        const CircuitSpec spec(top);
        Circuit circuit(spec.get_name(), nullptr);
        circuit.build_from_spec(&spec);
        FormattingLog log;
        circuit.set_log_sink(&log);
        circuit.log_file_warnings();
        circuit.set_log_sink(nullptr);
    } catch (const Error&) {
    }
    return 0;
}
