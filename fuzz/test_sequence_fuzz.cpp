// A .tv file read into a sequence, bound to a small fixed circuit and run
// through it with its outputs compared, its log lines (the warnings of its
// overrides) made. Bad input may only end in an Error.
#include "FixedCircuit.h"
#include "FormattingLog.h"
#include "FuzzFiles.h"

#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestVector.h"
#include "Verification/CircuitVerifier.h"

#include <algorithm>

namespace {

// Counts mismatches and reports them nowhere.
class QuietVerifier : public CircuitVerifier {
public:
    using CircuitVerifier::CircuitVerifier;

protected:
    void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override {}
};

// Simulated time past which a run is cut short: the circuit has no
// free-running source, so this only bounds the work per input.
constexpr int max_end_time = 100000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CircuitSpec spec(fixed_circuit_path());
    const std::string path =
        FuzzFiles::instance().write("test.tv", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        TestSequence sequence(path);
        FormattingLog log;
        Circuit circuit(spec.get_name(), nullptr);
        circuit.build_from_spec(&spec);
        circuit.set_log_sink(&log);
        int end_time = 0;
        for (const auto& vector : sequence.vectors())
            end_time = std::max(end_time, vector->check_time());
        QuietVerifier verifier(&circuit, &sequence, true, std::min(end_time, max_end_time));
        verifier.run();
    } catch (const Error&) {
    }
    return 0;
}
