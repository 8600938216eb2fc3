// A whole console run in process: "tavrion <options> fixed.ctc test.tv" with
// the .tv from the input and the options picked by its first byte. Whatever
// goes wrong must end in the program's own message and exit code.
#include "FixedCircuit.h"
#include "FuzzFiles.h"

#include "Error.h"
#include "TavrionProgram.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestVector.h"

#include <array>
#include <vector>

#include <unistd.h>

namespace {

const std::array<std::vector<const char*>, 6> option_sets = {{
    {"-v"},
    {"-v", "-P"},
    {"-v", "-P", "-x", "-p", "a,s,y", "-n", "na,ns,nz"},
    {"-v", "-q", "-P", "-R", "1000"},
    {"-R", "7"},
    {"-x", "-p", "b,en,z,nosuch", "-n", "m0,bogus"},
}};

// Check times past this are skipped: with a print step they would make the
// run print that many rows.
constexpr int max_check_time = 100000;

bool within_time_bound(const std::string& path)
{
    try {
        const TestSequence sequence(path);
        for (const auto& vector : sequence.vectors())
            if (vector->check_time() > max_check_time)
                return false;
    } catch (const Error&) {
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silence_standard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto& options = option_sets[data[0] % option_sets.size()];
    const std::string tv =
        FuzzFiles::instance().write("test.tv", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (!within_time_bound(tv))
        return 0;
    std::vector<char*> argv{const_cast<char*>("tavrion")};
    for (const char* option : options)
        argv.push_back(const_cast<char*>(option));
    argv.push_back(const_cast<char*>(fixed_circuit_path().c_str()));
    argv.push_back(const_cast<char*>(tv.c_str()));
    argv.push_back(nullptr);
    optind = 0;
    run_tavrion(static_cast<int>(argv.size()) - 1, argv.data());
    return 0;
}
