/*
 * Runs short test sequences on the fixture's circuit and checks the waveform table printed
 * afterwards, or the error raised instead. The tests go through one helper that reads the
 * sequence, simulates it on the shared root circuit and only then prints, because the table shows
 * the signal values the run left behind. Printing goes to an in-memory stream, so the text can be
 * compared exactly, spaces included.
 */
#include "Verification/TestSequencePrinter.h"

#include "Core/Verification/VerificationFixture.h"
#include "Error.h"
#include "Verification/CircuitVerifier.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class Simulation : public CircuitVerifier {
public:
    using CircuitVerifier::CircuitVerifier;

protected:
    // Left empty so that expected values the circuit does not meet, such as y = 5 at time 0 while
    // y is still undefined, go unreported.
    void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override {}
};

class TestSequencePrinterTest : public VerificationFixture {
protected:
    // Simulates the sequence, then prints it with the given end time.
    std::string table(const std::string& tv_text, int end_time, bool hex, int step, const std::string& pins = "",
                      const std::string& nets = "")
    {
        auto tv = sequence(tv_text);
        Simulation simulation(&root, tv.get(), false, 60);
        simulation.simulate();
        char* buffer = nullptr;
        std::size_t size = 0;
        // The stream allocates the buffer itself; buffer and size are dependable only after a
        // flush or close, and the caller must free the buffer.
        std::FILE* out = open_memstream(&buffer, &size);
        try {
            TestSequencePrinter(*tv, root, end_time, hex, out).print(step, pins, nets);
        } catch (...) {
            std::fclose(out);
            std::free(buffer);
            throw;
        }
        // Must come before the string is built, since closing brings buffer and size up to date.
        std::fclose(out);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }

    static constexpr const char* three_vectors = "time a s => y %ny\n"
                                                 "0 5 H 5 5\n"
                                                 "10 F L F F\n"
                                                 "30 0 H 0 0\n";
};

TEST_F(TestSequencePrinterTest, PrintsARowAtEachVectorTime)
{
    // Follower f delays by 2, so y is undefined at 0, still shows 5 (LHLH) at 10 and F at 30. Step
    // 0 selects the vector times.
    EXPECT_EQ(table(three_vectors, 100, false, 0, "q, f.in", "na"),
              "Time     a s  =>    y  #ny q f.in  #na \n"
              "   0: LHLH H     uuuu uuuu L LHLH LHLH \n"
              "  10: HHHH L     LHLH LHLH L HHHH HHHH \n"
              "  30: LLLL H     HHHH HHHH L LLLL LLLL \n");
}

TEST_F(TestSequencePrinterTest, SteppedRowsEndAtTheEndTimeAndShowHex)
{
    // End time 60: two digits, so the time column is three wide.
    EXPECT_EQ(table(three_vectors, 60, true, 25),
              "Time     a s  =>    y  #ny \n"
              "  0:    5 1     uuuu uuuu \n"
              " 25:    f 0        f    f \n"
              " 50:    0 1        0    0 \n");
}

TEST_F(TestSequencePrinterTest, TheHeadingRepeatsEveryFiftyRows)
{
    // Times 0 to 119 give 120 rows, with headings before rows 0, 50 and 100: 123 lines in all.
    const std::string text = table(three_vectors, 119, false, 1);
    std::size_t headings = 0;
    std::size_t rows = 0;
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at)
        ++rows;
    for (std::size_t at = 0; (at = text.find("Time", at)) != std::string::npos; ++at)
        ++headings;
    EXPECT_EQ(headings, 3u);
    EXPECT_EQ(rows, 123u);
    // Searching from position 1 skips the first heading, so this pins row 50 directly below the
    // second.
    EXPECT_EQ(text.find('\n', text.find("Time", 1)) + 1, text.find("  50: "));
}

TEST_F(TestSequencePrinterTest, AMissingSignalIsReportedBeforeAnyOutput)
{
    struct Case {
        const char* name;
        const char* tv;
        const char* pins;
        const char* nets;
        const char* message;
    };
    const Case cases[] = {
        {"an extra pin", three_vectors, "q, ghost", "", "Error: port 'ghost' cannot be found."},
        {"an extra net", three_vectors, "", "ghost", "Error: net 'ghost' cannot be found."},
        // The run refuses it first, before it simulates anything.
        {"an output of the sequence", "time a => f.q\n0 5 5\n", "", "",
         "Error in test sequence: no such port in circuit: 'f.q'"},
    };
    for (const Case& c : cases) {
        try {
            table(c.tv, 100, false, 0, c.pins, c.nets);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message, c.message) << c.name;
        }
    }
}

} // namespace
