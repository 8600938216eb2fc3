#pragma once

#include <string>

// The files of a hierarchy as deep as asked: level k declares level k+1 from
// a file of its own ("l<k+1>.ctc", type "L<k+1>") and uses it `uses` times,
// each use followed by one gate, so that "a" reaches "y" through a series of
// gates; the last level is one gate. The benchmark of deep hierarchies reads
// the same files as the test that counts the circuits they build.
struct HierarchyGate {
    const char* type;
    const char* in;
    const char* out;
};

// A prefix and a number, appended rather than concatenated: g++ 12 misreads
// a literal put in front of a temporary string as an overlapping copy.
inline std::string hierarchy_numbered(const char* prefix, int number)
{
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

inline std::string hierarchy_level_file(int level)
{
    return hierarchy_numbered("l", level) + ".ctc";
}

inline std::string hierarchy_level_text(int level, int levels, int uses, const HierarchyGate& gate)
{
    const std::string in = gate.in;
    const std::string out = gate.out;
    std::string text = "Pin Input a\nPin Output y\n";
    if (level == levels)
        return text + "Unit " + gate.type + " g\nNet n1 a g." + in + "\nNet n2 g." + out + " y\n";
    const std::string next = hierarchy_numbered("L", level + 1);
    text = "Circuit " + next + " \"" + hierarchy_level_file(level + 1) + "\"\n" + text;
    std::string from = "a";
    for (int use = 0; use < uses; ++use) {
        const std::string u = hierarchy_numbered("", use);
        text += "Unit " + next + " s" + u + "\nUnit " + gate.type + " g" + u + "\n";
        text += "Net a" + u + " " + from + " s" + u + ".a\nNet b" + u + " s" + u + ".y g" + u + "." + in + "\n";
        from = "g" + u + "." + out;
    }
    return text + "Net out " + from + " y\n";
}
