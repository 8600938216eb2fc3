/*
 * Compares and shortens paths purely as text. Both public checks split path and directory into
 * components, so doubled slashes and "." make no difference. Each component also keeps its end
 * offset in the original text, which lets `relative_to_directory` cut the path there and leave the
 * rest as written.
 */
#include "DirectoryPaths.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace {

// One component of a path text and where the text continues after it.
struct PathComponent {
    std::string_view text;
    std::size_t end = 0;
};

bool is_drive(std::string_view component)
{
    return component.size() == 2 && component[1] == ':' &&
           ((component[0] >= 'A' && component[0] <= 'Z') || (component[0] >= 'a' && component[0] <= 'z'));
}

// Splits at "/", dropping empty and "." components; a leading "/" becomes a
// component of its own so that "/w" and "w" never compare equal.
std::vector<PathComponent> components_of(std::string_view path)
{
    std::vector<PathComponent> result;
    std::size_t start = 0;
    if (!path.empty() && path.front() == '/') {
        result.push_back({path.substr(0, 1), 1});
        start = 1;
    }
    while (start <= path.size()) {
        std::size_t stop = path.find('/', start);
        if (stop == std::string_view::npos)
            stop = path.size();
        const std::string_view piece = path.substr(start, stop - start);
        if (!piece.empty() && piece != ".")
            result.push_back({piece, stop});
        // At the last component this passes the path's size, which ends the loop.
        start = stop + 1;
    }
    return result;
}

bool is_absolute(const std::vector<PathComponent>& components)
{
    return !components.empty() && (components.front().text == "/" || is_drive(components.front().text));
}

}

std::string directory_part(const std::string& path)
{
    return std::filesystem::path(path).parent_path().generic_string();
}

bool is_inside_directory(const std::string& path, const std::string& directory)
{
    const auto inner = components_of(path);
    const auto outer = components_of(directory);
    // An empty directory has no components to compare, so being relative is what decides.
    if (outer.empty())
        return !is_absolute(inner);
    if (outer.size() > inner.size())
        return false;
    for (std::size_t i = 0; i < outer.size(); ++i) {
        if (inner[i].text != outer[i].text)
            return false;
    }
    return true;
}

std::string relative_to_directory(const std::string& path, const std::string& directory)
{
    if (!is_inside_directory(path, directory))
        return path;
    const auto outer_count = components_of(directory).size();
    std::string rest = path;
    // Cuts behind the last component shared with the directory: for "C:/w/lib" in "C:/w" that
    // component ends at 4, leaving "/lib", and dropping the leading slashes gives "lib".
    if (outer_count > 0)
        rest = path.substr(components_of(path)[outer_count - 1].end);
    const std::size_t first = rest.find_first_not_of('/');
    rest = first == std::string::npos ? std::string() : rest.substr(first);
    return rest.empty() ? "./" : rest;
}
