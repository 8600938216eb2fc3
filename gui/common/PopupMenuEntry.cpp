/*
 * Fills in the three kinds of entry that PopupMenu tells apart: plain item, sub-menu and
 * separator. The short forms delegate to the long ones.
 */
#include "common/PopupMenuEntry.h"

#include <utility>

PopupMenuEntry::PopupMenuEntry(std::string icon_name, std::string text, std::function<void()> callback,
                               bool enabled, bool checkable, bool checked)
    : icon_name(std::move(icon_name)), text(std::move(text)), callback(std::move(callback)), checkable(checkable),
      checked(checked), enabled(enabled)
{
}

// The caption is copied into both arguments: moving it into one could leave the other empty, as
// their evaluation order is unspecified.
PopupMenuEntry::PopupMenuEntry(std::string text, std::function<void()> callback, bool enabled, bool checkable,
                               bool checked)
    : PopupMenuEntry(text, text, std::move(callback), enabled, checkable, checked)
{
}

// With an empty list of children, PopupMenu makes a plain item that runs nothing.
PopupMenuEntry::PopupMenuEntry(std::string icon_name, std::string text, std::vector<PopupMenuEntry> children,
                               bool enabled)
    : icon_name(std::move(icon_name)), text(std::move(text)), enabled(enabled), children(std::move(children))
{
}

PopupMenuEntry::PopupMenuEntry(std::string text, std::vector<PopupMenuEntry> children, bool enabled)
    : PopupMenuEntry(std::string(), std::move(text), std::move(children), enabled)
{
}

PopupMenuEntry::PopupMenuEntry() : separator(true) {}
