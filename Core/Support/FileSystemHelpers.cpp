/*
 * Helps with file names and paths: wildcard matching, making a snapshot writable, and expressing
 * one path relative to another. Matching and relative_path work on the text alone and never touch
 * the disk; only make_file_hidden does. relative_path splits both paths with path_components and
 * compares the pieces.
 */
#include "Support/FileSystemHelpers.h"

#include "Support/TextUtils.h"

#include <sys/stat.h>
#include <vector>

bool matches_wildcard(const std::string& pattern, const std::string& text)
{
    // Greedy matching that remembers the last "*" and retries from there:
    // linear in practice and without recursion, whatever the user types.
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string::npos;
    std::size_t star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || to_lower_char(pattern[p]) == to_lower_char(text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_text = t;
        } else if (star != std::string::npos) {
            // Lets the last "*" take one more character and retries behind it. With "a*bc" on
            // "abbc", "b" matches at 1, "c" fails at 2, and the retry from 2 succeeds.
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which may stand for nothing, can remain: "a*" matches
    // "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void make_file_hidden(const std::string& path)
{
    struct stat status {};
    // The mask drops the file type bits that stat reports; mode 0444 becomes 0644. A failed stat
    // changes nothing.
    if (stat(path.c_str(), &status) == 0)
        chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR);
}

namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

std::vector<std::string> path_components(const std::string& path)
{
    std::vector<std::string> components;
    std::size_t i = 0;
    if (!path.empty() && is_separator(path[0])) {
        // The root is a component of its own, so "/a" and "a" share no beginning.
        components.emplace_back(1, path[0]);
        while (i < path.size() && is_separator(path[i]))
            ++i;
    }
    while (i < path.size()) {
        std::size_t end = i;
        while (end < path.size() && !is_separator(path[end]))
            ++end;
        components.push_back(path.substr(i, end - i));
        if (end == path.size())
            break;
        i = end;
        while (i < path.size() && is_separator(path[i]))
            ++i;
        if (i == path.size())
            components.emplace_back(".");
    }
    return components;
}

} // namespace

std::string relative_path(const std::string& target, const std::string& base)
{
    const std::vector<std::string> to = path_components(target);
    const std::vector<std::string> from = path_components(base);
    std::size_t shared = 0;
    // Stops at the first difference. For target "/a/b/f" and base "/a/c" two components are
    // shared, giving "../b/f".
    while (shared < to.size() && shared < from.size() && to[shared] == from[shared])
        ++shared;

    std::string result;
    const auto append = [&result](const std::string& component) {
        // Components are never empty, so front() is valid; a root separator gets no second one
        // beside it.
        if (!result.empty() && !is_separator(result.back()) && !is_separator(component.front()))
            result += '/';
        result += component;
    };
    for (std::size_t i = shared; i < from.size(); ++i)
        append("..");
    for (std::size_t i = shared; i < to.size(); ++i)
        append(to[i]);
    return result;
}
