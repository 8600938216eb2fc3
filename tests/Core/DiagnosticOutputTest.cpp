/*
 * Tests where write_diagnostic sends its text: to a CapturedDiagnostics while one lives, and to
 * standard error once it is gone. The second case needs the real descriptor, so a helper swaps it
 * for a temporary file and puts it back before the text is read.
 */
#include "DiagnosticOutput.h"

#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// Points the process's standard error at a file while it lives, the way a
// terminal would receive it.
class StandardErrorFile {
public:
    StandardErrorFile() : _file(std::tmpfile()), _saved(dup(STDERR_FILENO))
    {
        // Text buffered earlier must leave before the swap, or it would land in the file.
        std::fflush(stderr);
        dup2(fileno(_file), STDERR_FILENO);
    }
    ~StandardErrorFile()
    {
        _restore();
        std::fclose(_file);
    }
    // A copy would close the same file and descriptor a second time.
    StandardErrorFile(const StandardErrorFile&) = delete;
    StandardErrorFile& operator=(const StandardErrorFile&) = delete;

    // Ends the capture: what is written afterwards goes to the real standard error.
    std::string text()
    {
        _restore();
        std::string text;
        std::rewind(_file);
        for (int c; (c = std::fgetc(_file)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    void _restore()
    {
        // Both text() and the destructor come here; the -1 set below makes the second call do
        // nothing.
        if (_saved < 0)
            return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
        _saved = -1;
    }

    std::FILE* _file;
    int _saved;
};

TEST(DiagnosticOutput, ASinkReceivesEachFormattedLineFromAnyThread)
{
    CapturedDiagnostics diagnostics;
    write_diagnostic("*** WARNING %s:%d: %s\n", "a.ctc", 3, "100%");
    std::thread worker([] { write_diagnostic("from %s\n", "the worker"); });
    worker.join();
    EXPECT_EQ(diagnostics.text(), "*** WARNING a.ctc:3: 100%\nfrom the worker\n");
}

TEST(DiagnosticOutput, TextIsCutAtTheMessageLimit)
{
    CapturedDiagnostics diagnostics;
    const std::string long_text(3000, 'd');
    write_diagnostic("%s\n", long_text.c_str());
    // The expected text has no newline, since the final one falls beyond the limit.
    EXPECT_EQ(diagnostics.text(), long_text.substr(0, Error::max_message_length));
}

TEST(DiagnosticOutput, AnEmptySinkRestoresStandardError)
{
    StandardErrorFile standard_error;
    {
        CapturedDiagnostics diagnostics;
        write_diagnostic("caught\n");
        EXPECT_EQ(diagnostics.text(), "caught\n");
    }
    write_diagnostic("*** ERROR: port '%s' set without simulator. Can't set external net.\n", "o");
    EXPECT_EQ(standard_error.text(), "*** ERROR: port 'o' set without simulator. Can't set external net.\n");
}

} // namespace
