#pragma once

#include "DiagnosticOutput.h"
#include "TLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>

#include <stdio.h>

// A stdio stream that writes into memory, for code that takes the stream it
// prints on.
class MemoryStream {
public:
    MemoryStream() : _file(open_memstream(&_buffer, &_size))
    {
        if (!_file)
            throw std::runtime_error("cannot open a memory stream");
    }
    ~MemoryStream()
    {
        std::fclose(_file);
        std::free(_buffer);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* file() const { return _file; }

    // Everything written so far.
    std::string text() const
    {
        std::fflush(_file);
        return std::string(_buffer, _size);
    }

private:
    char* _buffer = nullptr;
    std::size_t _size = 0;
    std::FILE* _file;
};

// Collects the developer traces while it lives, then gives them back to the
// stream they went to before.
class CapturedTraces {
public:
    CapturedTraces() : _previous(TLog::output()) { TLog::set_output(_stream.file()); }
    ~CapturedTraces() { TLog::set_output(_previous); }
    CapturedTraces(const CapturedTraces&) = delete;
    CapturedTraces& operator=(const CapturedTraces&) = delete;

    std::string text() const { return _stream.text(); }

private:
    std::FILE* _previous;
    MemoryStream _stream;
};

// Collects the library's raw diagnostics while it lives, then gives them back
// to standard error.
class CapturedDiagnostics {
public:
    CapturedDiagnostics()
    {
        set_diagnostic_sink([this](const std::string& text) {
            std::lock_guard lock(_mutex);
            _text += text;
        });
    }
    ~CapturedDiagnostics() { set_diagnostic_sink({}); }
    CapturedDiagnostics(const CapturedDiagnostics&) = delete;
    CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;

    std::string text()
    {
        std::lock_guard lock(_mutex);
        return _text;
    }

private:
    std::mutex _mutex;
    std::string _text;
};
