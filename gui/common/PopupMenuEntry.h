#pragma once

#include <functional>
#include <string>
#include <vector>

// One entry of a context menu, declared as data: a caption, an icon name, the
// flags and what choosing it runs; an entry with children is a sub-menu, and
// the empty form is a separator. Copying an entry copies its children.
struct PopupMenuEntry {
    // The theme icon name, also the base name of the icon file looked for
    // when the theme has none; empty for no icon.
    std::string icon_name;
    std::string text;
    // Empty for sub-menus and separators.
    std::function<void()> callback;
    bool checkable = false;
    bool checked = false;
    bool enabled = false;
    bool separator = false;
    std::vector<PopupMenuEntry> children;

    PopupMenuEntry(std::string icon_name, std::string text, std::function<void()> callback, bool enabled = true,
                   bool checkable = false, bool checked = false);
    // Most menus use this form: the caption doubles as the icon name.
    PopupMenuEntry(std::string text, std::function<void()> callback, bool enabled = true, bool checkable = false,
                   bool checked = false);
    PopupMenuEntry(std::string icon_name, std::string text, std::vector<PopupMenuEntry> children, bool enabled = true);
    // A sub-menu without an icon.
    PopupMenuEntry(std::string text, std::vector<PopupMenuEntry> children, bool enabled = true);
    // A separator.
    PopupMenuEntry();
};
