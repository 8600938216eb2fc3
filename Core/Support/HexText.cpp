/*
 * Converts level texts between one character per level and a compact form with one character per
 * group of four. Expansion looks each character up by itself, while compaction needs the whole
 * text first to know where its groups begin.
 */
#include "Support/HexText.h"

#include "LogicLevel.h"

std::string hex_to_binary(std::string_view text)
{
    std::string result;
    result.reserve(text.size() * 4);
    for (char c : text) {
        if (const char* levels = hex_digit_levels.find(c))
            result.append(levels, 4);
        else
            result.push_back(c);
    }
    return result;
}

// One group of four levels in its shortest form.
static void append_group(std::string& out, std::string_view group)
{
    bool all_strong = true;
    bool all_same = true;
    int digit = 0;
    for (char c : group) {
        all_strong = all_strong && LogicLevel::is_strong(c);
        all_same = all_same && c == group[0];
        digit = digit * 2 + (LogicLevel::same(c, LogicLevel::high) ? 1 : 0);
    }
    // Tested before the all-same case, which four equal strong levels also pass: they must become
    // a digit, not a level letter.
    if (all_strong)
        out.push_back("0123456789ABCDEF"[digit]);
    else if (all_same)
        out.push_back(LogicLevel::upper(group[0]));
    else
        out.append(group);
}

std::string binary_to_hex(std::string_view text)
{
    std::string levels;
    levels.reserve(text.size());
    for (char c : text)
        if (c != ' ')
            levels.push_back(c);

    // Groups align to the right end, so six levels give two copied unchanged and then one group.
    const std::size_t remainder = levels.size() % 4;
    std::string result(levels, 0, remainder);
    for (std::size_t i = remainder; i < levels.size(); i += 4)
        append_group(result, std::string_view(levels).substr(i, 4));
    return result;
}
