#include "Components/CPUs/Cpu6502Core.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// Runs the per-opcode single-step suites (registers, memory and every bus
// cycle of one instruction) against the core. Documented opcodes must match
// exactly; where the data itself is known to be wrong, or the opcode is an
// undocumented NMOS one whose behaviour is disputed, only a count is shown.

using Model = Cpu6502Core::Model;
using json = nlohmann::json;

static const std::filesystem::path suite_root =
    std::filesystem::path(TAVRION_SHARED_DIR) / "testdata" / "6502" / "singlestep";

// The 151 documented NMOS opcodes.
static bool nmos_documented(int opcode)
{
    static const std::array<int, 151> documented = {
        0x00, 0x01, 0x05, 0x06, 0x08, 0x09, 0x0A, 0x0D, 0x0E, 0x10, 0x11, 0x15, 0x16, 0x18, 0x19, 0x1D,
        0x1E, 0x20, 0x21, 0x24, 0x25, 0x26, 0x28, 0x29, 0x2A, 0x2C, 0x2D, 0x2E, 0x30, 0x31, 0x35, 0x36,
        0x38, 0x39, 0x3D, 0x3E, 0x40, 0x41, 0x45, 0x46, 0x48, 0x49, 0x4A, 0x4C, 0x4D, 0x4E, 0x50, 0x51,
        0x55, 0x56, 0x58, 0x59, 0x5D, 0x5E, 0x60, 0x61, 0x65, 0x66, 0x68, 0x69, 0x6A, 0x6C, 0x6D, 0x6E,
        0x70, 0x71, 0x75, 0x76, 0x78, 0x79, 0x7D, 0x7E, 0x81, 0x84, 0x85, 0x86, 0x88, 0x8A, 0x8C, 0x8D,
        0x8E, 0x90, 0x91, 0x94, 0x95, 0x96, 0x98, 0x99, 0x9A, 0x9D, 0xA0, 0xA1, 0xA2, 0xA4, 0xA5, 0xA6,
        0xA8, 0xA9, 0xAA, 0xAC, 0xAD, 0xAE, 0xB0, 0xB1, 0xB4, 0xB5, 0xB6, 0xB8, 0xB9, 0xBA, 0xBC, 0xBD,
        0xBE, 0xC0, 0xC1, 0xC4, 0xC5, 0xC6, 0xC8, 0xC9, 0xCA, 0xCC, 0xCD, 0xCE, 0xD0, 0xD1, 0xD5, 0xD6,
        0xD8, 0xD9, 0xDD, 0xDE, 0xE0, 0xE1, 0xE4, 0xE5, 0xE6, 0xE8, 0xE9, 0xEA, 0xEC, 0xED, 0xEE, 0xF0,
        0xF1, 0xF5, 0xF6, 0xF8, 0xF9, 0xFD, 0xFE,
    };
    for (int d : documented) {
        if (d == opcode)
            return true;
    }
    return false;
}

struct SingleStepSuite {
    Model model;
    int opcode;
    bool full = false; // the complete 10,000 cases of the binary form
};

static std::string suite_name(const SingleStepSuite& s)
{
    char name[24];
    std::snprintf(name, sizeof name, "%s_%02x%s", s.model == Model::Nmos6502 ? "nmos" : "wdc", s.opcode,
                  s.full ? "_full" : "");
    return name;
}

static std::filesystem::path suite_file(const SingleStepSuite& s)
{
    char file[16];
    std::snprintf(file, sizeof file, "%02x.%s", s.opcode, s.full ? "bin" : "json");
    const char* model = s.model == Model::Nmos6502 ? "6502" : "wdc65c02";
    return s.full ? suite_root / "full-bin" / model / file : suite_root / model / file;
}

// Reads the binary form into the JSON schema: per case a 10-byte name, the
// initial and final states (pc, s, a, x, y, p, then counted RAM cells) and
// the counted cycles; 16-bit numbers are big-endian.
static json read_binary_cases(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    size_t at = 0;
    auto byte = [&]() -> int {
        if (at >= bytes.size())
            throw std::runtime_error("truncated single-step file " + file.string());
        return bytes[at++];
    };
    auto word = [&]() { const int high = byte(); return high << 8 | byte(); };
    auto state = [&]() {
        json st;
        st["pc"] = word();
        for (const char* key : {"s", "a", "x", "y", "p"})
            st[key] = byte();
        json ram = json::array();
        for (int n = byte(); n > 0; --n) {
            const int address = word();
            ram.push_back({address, byte()});
        }
        st["ram"] = ram;
        return st;
    };
    json cases = json::array();
    while (at < bytes.size()) {
        json t;
        std::string name;
        for (int i = 0; i < 10; ++i) {
            const char c = static_cast<char>(byte());
            if (c)
                name += c;
        }
        t["name"] = name;
        t["initial"] = state();
        t["final"] = state();
        json cycles = json::array();
        for (int n = byte(); n > 0; --n) {
            const int address = word();
            const int value = byte();
            cycles.push_back({address, value, byte() == 'r' ? "read" : "write"});
        }
        t["cycles"] = cycles;
        cases.push_back(t);
    }
    return cases;
}

static void PrintTo(const SingleStepSuite& s, std::ostream* os)
{
    *os << suite_name(s);
}

static std::vector<SingleStepSuite> all_suites()
{
    std::vector<SingleStepSuite> suites;
    for (int opcode = 0; opcode < 256; ++opcode)
        suites.push_back({Model::Nmos6502, opcode});
    // WAI and STP have no single-step data.
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (opcode != 0xCB && opcode != 0xDB)
            suites.push_back({Model::Wdc65C02, opcode});
    }
    for (Model model : {Model::Nmos6502, Model::Wdc65C02}) {
        for (int opcode : {0x00, 0x1E, 0x69, 0x6C, 0xD0, 0xE9})
            suites.push_back({model, opcode, true});
    }
    return suites;
}

// How much of a case is checked.
struct Checks {
    bool cycles = true;
    bool result = true; // registers and memory
};

class Cpu6502CoreSingleStep : public testing::TestWithParam<SingleStepSuite> {
protected:
    Cpu6502Core core;
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);

    // Runs one case; returns an empty string when it matches, else what differs.
    std::string run_case(const json& t, const Checks& checks)
    {
        const json& in = t["initial"];
        const json& out = t["final"];
        for (const json& cell : in["ram"])
            memory[cell[0].get<int>()] = cell[1].get<uint8_t>();
        Cpu6502Core::Registers r;
        r.pc = in["pc"].get<uint16_t>();
        r.s = in["s"].get<uint8_t>();
        r.a = in["a"].get<uint8_t>();
        r.x = in["x"].get<uint8_t>();
        r.y = in["y"].get<uint8_t>();
        r.p = in["p"].get<uint8_t>();
        uint64_t pins = core.start_at(r);

        std::string fault;
        auto note = [&fault](const char* format, auto... args) {
            if (fault.empty()) {
                char text[160];
                std::snprintf(text, sizeof text, format, args...);
                fault = text;
            }
        };
        const json& cycles = t["cycles"];
        std::vector<uint16_t> touched;
        // Run until the next opcode fetch, with room for a longer sequence
        // than the data lists so that a missing end shows as a cycle fault.
        for (size_t i = 0; i < 16; ++i) {
            if (i > 0 && (pins & Cpu6502Core::pin_sync))
                break;
            const uint16_t address = Cpu6502Core::address(pins);
            const bool read = (pins & Cpu6502Core::pin_rw) != 0;
            touched.push_back(address);
            if (read)
                pins = Cpu6502Core::with_data(pins, memory[address]);
            else
                memory[address] = Cpu6502Core::data(pins);
            if (checks.cycles) {
                if (i >= cycles.size()) {
                    note("extra cycle %zu: %s $%04x", i + 1, read ? "read" : "write", address);
                } else {
                    const json& c = cycles[i];
                    const bool want_read = c[2].get<std::string>() == "read";
                    const int want_address = c[0].get<int>();
                    const int want_value = c[1].get<int>();
                    const int value = Cpu6502Core::data(pins);
                    if (want_address != address || want_read != read || want_value != value)
                        note("cycle %zu: want %s $%04x=$%02x, got %s $%04x=$%02x", i + 1,
                             want_read ? "read" : "write", want_address, want_value, read ? "read" : "write",
                             address, value);
                }
            }
            pins = core.tick(pins);
            if (checks.cycles && i + 1 == cycles.size() && !(pins & Cpu6502Core::pin_sync))
                note("instruction runs past its %zu cycles", cycles.size());
        }

        if (checks.result) {
            const Cpu6502Core::Registers got = core.registers();
            const int want[6] = {out["pc"].get<int>(), out["s"].get<int>(), out["a"].get<int>(),
                                 out["x"].get<int>(), out["y"].get<int>(), out["p"].get<int>()};
            const int have[6] = {got.pc, got.s, got.a, got.x, got.y, got.p};
            static const char* const names[6] = {"pc", "s", "a", "x", "y", "p"};
            for (int k = 0; k < 6; ++k) {
                if (want[k] != have[k])
                    note("%s: want $%02x, got $%02x", names[k], want[k], have[k]);
            }
            for (const json& cell : out["ram"]) {
                const int address = cell[0].get<int>();
                if (memory[address] != cell[1].get<int>())
                    note("ram $%04x: want $%02x, got $%02x", address, cell[1].get<int>(), memory[address]);
            }
        }
        for (const json& cell : in["ram"])
            memory[cell[0].get<int>()] = 0;
        for (uint16_t address : touched)
            memory[address] = 0;
        return fault;
    }
};

// What is checked of one case and whether a difference fails the test.
struct Verdict {
    Checks checks;
    bool strict = true;
};

static Verdict verdict_for(const SingleStepSuite& s, const json& t)
{
    Verdict v;
    if (s.model == Model::Nmos6502) {
        v.strict = nmos_documented(s.opcode);
        return v;
    }
    // BBR/BBS are listed with a spurious write and a fixed length, $5C with
    // 4 instead of 8 cycles: the results stay exact, the cycles do not.
    if ((s.opcode & 0x0F) == 0x0F || s.opcode == 0x5C)
        v.checks.cycles = false;
    // Decimal SBC with non-BCD operands is not defined by the maker; the data
    // disagrees with the published algorithm in some of those cases.
    const int sbc_opcodes[] = {0xE1, 0xE5, 0xE9, 0xED, 0xF1, 0xF2, 0xF5, 0xF9, 0xFD};
    for (int op : sbc_opcodes) {
        if (op == s.opcode && (t["initial"]["p"].get<int>() & Cpu6502Core::flag_d)) {
            // In decimal mode the last cycle re-reads; the one before it reads the operand.
            const json& cycles = t["cycles"];
            const int a = t["initial"]["a"].get<int>();
            const int m = cycles[cycles.size() - 2][1].get<int>();
            const bool invalid = (a & 0x0F) > 9 || (a >> 4) > 9 || (m & 0x0F) > 9 || (m >> 4) > 9;
            v.strict = !invalid;
        }
    }
    return v;
}

TEST_P(Cpu6502CoreSingleStep, MatchesEveryCycle)
{
    const SingleStepSuite& s = GetParam();
    const std::filesystem::path file = suite_file(s);
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "single-step data not found: " << file.string();
    json cases;
    if (s.full) {
        cases = read_binary_cases(file);
    } else {
        std::ifstream stream(file);
        cases = json::parse(stream);
    }
    core.init(s.model);

    int strict_faults = 0;
    int advisory_faults = 0;
    std::string first_fault;
    std::string first_advisory;
    for (const json& t : cases) {
        const Verdict v = verdict_for(s, t);
        const std::string fault = run_case(t, v.checks);
        if (fault.empty())
            continue;
        if (v.strict) {
            ++strict_faults;
            if (first_fault.empty())
                first_fault = t["name"].get<std::string>() + ": " + fault;
        } else if (++advisory_faults == 1) {
            first_advisory = t["name"].get<std::string>() + ": " + fault;
        }
    }
    EXPECT_EQ(strict_faults, 0) << suite_name(s) << " first fault: " << first_fault;
    if (advisory_faults > 0)
        std::printf("[ advisory ] %s: %d of %zu cases differ, first %s\n", suite_name(s).c_str(),
                    advisory_faults, cases.size(), first_advisory.c_str());
}

INSTANTIATE_TEST_SUITE_P(Opcodes, Cpu6502CoreSingleStep, testing::ValuesIn(all_suites()),
                         [](const testing::TestParamInfo<SingleStepSuite>& info) { return suite_name(info.param); });
