/*
 * Turns lists of entries into menu actions and runs the callback of the one chosen. Each list is
 * copied first and the actions are built from that copy, because a plain item's action carries the
 * address of its entry. Once the menu closes, that address leads from the chosen action back to
 * the callback.
 */
#include "common/PopupMenu.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QPoint>

namespace {

// The desktop theme's icon of the name, else the program's own image of that
// name; no icon when neither exists.
QIcon icon_named(const std::string& name)
{
    const QString base = QStringLiteral(":/default/Icons/") + QString::fromStdString(name);
    QIcon fallback;
    for (const QString& file : {base + QStringLiteral(".png"), base + QStringLiteral(".svg")}) {
        if (QFile::exists(file)) {
            fallback = QIcon(file);
            break;
        }
    }
    return QIcon::fromTheme(QString::fromStdString(name), fallback);
}

} // namespace

PopupMenu::PopupMenu(const std::vector<PopupMenuEntry>& entries, const QString& title) : QMenu(title)
{
    add_entries(entries);
}

void PopupMenu::add_entries(const std::vector<PopupMenuEntry>& entries)
{
    _add_entries(_entry_lists.emplace_back(entries));
}

void PopupMenu::_add_entries(std::vector<PopupMenuEntry>& entries)
{
    for (PopupMenuEntry& entry : entries) {
        QAction* action = nullptr;
        const QString text = QString::fromLatin1(entry.text.c_str());
        if (entry.separator) {
            action = addSeparator();
        } else if (entry.children.empty()) {
            action = addAction(text);
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checked);
            action->setData(QVariant::fromValue(static_cast<void*>(&entry)));
        } else {
            auto* sub_menu = new PopupMenu(entry.children, text);
            // Passing the flags keeps the sub-menu a popup window; setParent() with the parent
            // alone would reset them.
            sub_menu->setParent(this, sub_menu->windowFlags());
            action = addMenu(sub_menu);
        }
        action->setEnabled(entry.enabled);
        if (!entry.icon_name.empty())
            action->setIcon(icon_named(entry.icon_name));
        if (!entry.text.empty())
            _actions[entry.text] = action;
    }
}

void PopupMenu::run(const QPoint& screen_point)
{
    // An action chosen inside a sub-menu is returned here too; its data points into that
    // sub-menu's own copy of the children.
    QAction* chosen = exec(screen_point);
    if (!chosen)
        return;
    auto* entry = static_cast<PopupMenuEntry*>(chosen->data().value<void*>());
    if (entry && entry->callback)
        entry->callback();
}

// Looks at this level only: a sub-menu is found by its caption, the items inside it are not.
QAction* PopupMenu::action_for(const std::string& text) const
{
    const auto found = _actions.find(text);
    return found == _actions.end() ? nullptr : found->second;
}
