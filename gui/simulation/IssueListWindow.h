#pragma once

#include <QDockWidget>

#include <memory>

class CoreModel;
class QItemSelection;
class ShellHost;
class VerificationIssueList;
struct IssueListForm;
struct VerificationIssue;

// The "Issue List" dock: the mismatches of the latest verification, one row
// each. Selecting a row walks to its mismatch: the displayed time becomes
// the check time, a port (not a net) is highlighted on the canvas, its cell is
// painted red in the test-vector grid and the signal analyzer shows the time.
// "Clear" clears the results of the run, the list with them.
class IssueListWindow : public QDockWidget {
    Q_OBJECT

public:
    IssueListWindow(ShellHost& host, CoreModel& document, QWidget* parent);
    ~IssueListWindow() override;

    // Brings the canvas, the grid and the analyzer to the first selected row,
    // or takes every highlight away when none is selected.
    void sync_selection();

signals:
    // The mismatch to paint red in the test-vector grid; null for none.
    void issue_selected(const VerificationIssue* issue);
    // The displayed time became a mismatch's check time, which the analyzer
    // then shows.
    void current_time_chosen();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void slotSelectionChange(const QItemSelection& selected, const QItemSelection& deselected);
    void on_clear_button_clicked();

private:
    std::unique_ptr<IssueListForm> form;
    VerificationIssueList* issue_list;
    ShellHost& host;
    CoreModel* model;
};
