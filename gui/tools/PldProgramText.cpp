/*
 * Splits a program text into the parts the editor shows, joins them again, and folds equations
 * onto single lines. Both split_program_text and join_equation_lines let PalAsmCompiler decide
 * which line opens the description, so they share the compiler's view of it. Equations are
 * recognised by an "=" outside a comment.
 */
#include "tools/PldProgramText.h"

#include "Components/PLD/PalAsmCompiler.h"

#include <optional>
#include <string_view>
#include <vector>

namespace {

// A final line feed ends the last line rather than starting an empty one.
std::vector<std::string_view> program_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Without a further line feed, end is npos and substr takes the whole rest. "a\n\nb" gives
        // "a", "" and "b"; "a\n" gives just "a".
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

} // namespace

PldProgramParts split_program_text(const std::string& text)
{
    PldProgramParts parts;
    const std::size_t first = text.find('\n');
    parts.device = text.substr(0, first);
    if (first == std::string::npos)
        return parts;
    const std::size_t second = text.find('\n', first + 1);
    if (second == std::string::npos)
        return parts;
    const std::size_t source_start = second + 1;
    for (std::size_t line_start = source_start; line_start < text.size();) {
        const std::size_t end = text.find('\n', line_start);
        // On a last line without a line feed the length is a huge number, which substr cuts to the
        // end of the text.
        const std::string_view line = std::string_view(text).substr(line_start, end - line_start);
        if (PalAsmCompiler::is_description_line(line)) {
            // In "D\nN\na=b\nDESCRIPTION\nx" the source starts at 4 and the description line at 8,
            // so the source is "a=b\n" and the description "x".
            parts.source = text.substr(source_start, line_start - source_start);
            if (end != std::string::npos)
                parts.description = text.substr(end + 1);
            return parts;
        }
        if (end == std::string::npos)
            break;
        line_start = end + 1;
    }
    parts.source = text.substr(source_start);
    return parts;
}

std::string join_program_text(const PldProgramParts& parts, const std::string& name)
{
    std::string text = parts.device + "\n" + name + "\n" + parts.source;
    // An empty source gains a line feed too, so it comes back from a split as one blank line.
    if (parts.source.empty() || parts.source.back() != '\n')
        text += '\n';
    return text + "DESCRIPTION\n" + parts.description;
}

std::string strip_comment(const std::string& line)
{
    return line.substr(0, line.find(';'));
}

bool is_equation_line(const std::string& line)
{
    return strip_comment(line).find('=') != std::string::npos;
}

std::string join_equation_lines(const std::string& program)
{
    std::string out;
    std::optional<std::string> pending;
    // The pending equation has to be written before any later line, or the output would change
    // order.
    const auto flush = [&] {
        if (pending)
            out += *pending + "\n";
        pending.reset();
    };
    bool in_description = false;
    for (const std::string_view view : program_lines(program)) {
        const std::string line(view);
        // This test comes first so that an "=" in the description does not start an equation.
        if (in_description) {
            out += line + "\n";
        } else if (PalAsmCompiler::is_description_line(line)) {
            flush();
            out += line + "\n";
            in_description = true;
        } else if (is_equation_line(line)) {
            flush();
            // Pieces are joined without a separator: "X = A ;c" followed by "+ B" becomes "X = A +
            // B", the space coming from the first line.
            pending = strip_comment(line);
        } else if (pending) {
            *pending += strip_comment(line);
        } else {
            out += line + "\n";
        }
    }
    // A program without a description line can end while an equation is still pending.
    flush();
    return out;
}
