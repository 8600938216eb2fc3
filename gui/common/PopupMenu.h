#pragma once

#include "common/PopupMenuEntry.h"

#include <QMenu>

#include <list>
#include <map>
#include <string>
#include <vector>

class QAction;
class QPoint;

// A context menu built from entry lists, shown modally once. Each action
// refers to its entry inside the menu's own copy of the lists, which never
// moves while the menu lives; sub-menus are further PopupMenus owned by this
// one.
class PopupMenu : public QMenu {
    Q_OBJECT

public:
    PopupMenu(const std::vector<PopupMenuEntry>& entries, const QString& title);

    // Appends a further list below the entries already there.
    void add_entries(const std::vector<PopupMenuEntry>& entries);

    // Shows the menu at the screen point until the user chooses or dismisses
    // it. The chosen entry's callback runs once, after the menu has closed;
    // a dismissed menu runs nothing.
    void run(const QPoint& screen_point);

    // The action of the last entry given with this text, or none.
    QAction* action_for(const std::string& text) const;

private:
    void _add_entries(std::vector<PopupMenuEntry>& entries);

    // A list, so that adding entries never moves those the actions refer to.
    std::list<std::vector<PopupMenuEntry>> _entry_lists;
    std::map<std::string, QAction*> _actions;
};
