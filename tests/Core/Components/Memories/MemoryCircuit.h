#pragma once

#include "Circuit/Circuit.h"
#include "Components/Memories/GenericMemory.h"
#include "Support/KernelParts.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// A root circuit whose file lies in a temporary folder, so that memories made
// in it find their image files there, with a log that keeps every line.
class MemoryCircuit : public ::testing::Test {
protected:
    MemoryCircuit()
    {
        root.set_file_path(folder.file("top.ctc"));
        root.set_log_sink(&log);
    }

    // A memory made by type name from an instance text and attached to the root.
    GenericMemory& add(const std::string& type, const std::string& instance_text)
    {
        Component* part = root.create_component(type, instance_text);
        root.add_component(part, false);
        return *dynamic_cast<GenericMemory*>(part);
    }

    // The whole log, one line after another, for failure messages and searches.
    std::string log_text() const
    {
        std::string text;
        for (const std::string& line : log.lines)
            text += line + "\n";
        return text;
    }

    bool logged(const std::string& text) const { return log_text().find(text) != std::string::npos; }

    static std::string bytes(std::initializer_list<int> values)
    {
        std::string text;
        for (int value : values)
            text += static_cast<char>(value);
        return text;
    }

    static int cell(const GenericMemory& memory, int address, int time = 0)
    {
        const Value value = memory.read_cell(address, time);
        return value.is_defined() ? value.to_int() : -1;
    }

    TempFolder folder;
    LineLog log;
    Circuit root{"Root", nullptr};
};
