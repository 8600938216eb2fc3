#pragma once

#include <QDockWidget>

class GuiApp;

// The list of a verification run's mismatches as the application shows it;
// an empty dock until the list comes, and its menu entry stays disabled.
class IssueListWindow : public QDockWidget {
    Q_OBJECT

public:
    IssueListWindow(GuiApp* app, QWidget* parent);
};
