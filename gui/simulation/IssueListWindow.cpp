/*
 * Shows verification mismatches in a docked table and turns the selected row into the state of
 * other views. The constructor lays out the form, attaches the document's issue list as the model
 * and only then listens to the selection. Selection changes and showing the dock both run
 * sync_selection, which sets the host's highlight and the document's time directly and tells other
 * listeners through two signals.
 */
#include "simulation/IssueListWindow.h"

#include "document/CoreModel.h"
#include "common/ShellHost.h"
#include "document/TimeKeeper.h"
#include "document/VerificationIssueList.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The window's widgets, built in code under the object names a designer
// form would give them.
struct IssueListForm {
    QWidget* dockWidgetContents;
    QGridLayout* gridLayout_2;
    QGridLayout* gridLayout;
    QVBoxLayout* verticalLayout;
    QTableView* table_view;
    QHBoxLayout* horizontalLayout;
    QPushButton* clear_button;

    void setup(QDockWidget& dock)
    {
        if (dock.objectName().isEmpty())
            dock.setObjectName(QStringLiteral("AussieList"));
        dock.resize(400, 300);
        dockWidgetContents = new QWidget();
        dockWidgetContents->setObjectName(QStringLiteral("dockWidgetContents"));
        gridLayout_2 = new QGridLayout(dockWidgetContents);
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        table_view = new QTableView(dockWidgetContents);
        table_view->setObjectName(QStringLiteral("table_view"));
        verticalLayout->addWidget(table_view);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        clear_button = new QPushButton(dockWidgetContents);
        clear_button->setObjectName(QStringLiteral("clear_button"));
        horizontalLayout->addWidget(clear_button);
        verticalLayout->addLayout(horizontalLayout);
        gridLayout->addLayout(verticalLayout, 0, 0, 1, 1);
        gridLayout_2->addLayout(gridLayout, 0, 0, 1, 1);
        // From here the contents are children of the dock, which the lookup by name below depends
        // on.
        dock.setWidget(dockWidgetContents);
        dock.setWindowTitle(QCoreApplication::translate("AussieList", "Issue List"));
        clear_button->setText(QCoreApplication::translate("AussieList", "Clear"));
        // Ties the button's clicked signal to on_clear_button_clicked through the object name
        // "clear_button". Renaming either one breaks the link without a compile error.
        QMetaObject::connectSlotsByName(&dock);
    }
};

IssueListWindow::IssueListWindow(ShellHost& host_, CoreModel& document, QWidget* parent)
    : QDockWidget(parent), form(std::make_unique<IssueListForm>()), issue_list(document.get_issue_list()),
      host(host_), model(&document)
{
    form->setup(*this);
    QTableView* view = form->table_view;
    view->setModel(issue_list);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(12);
    view->horizontalHeader()->setStretchLastSection(true);
    // setModel gives the view a new selection model, so this connection has to come after it; one
    // made earlier would listen to the wrong object.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IssueListWindow::slotSelectionChange);
}

// Defaulted here because the header only declares IssueListForm, and unique_ptr needs the complete
// type to delete it.
IssueListWindow::~IssueListWindow() = default;

void IssueListWindow::slotSelectionChange(const QItemSelection&, const QItemSelection&)
{
    sync_selection();
}

void IssueListWindow::showEvent(QShowEvent* event)
{
    // The selection may be unchanged since the dock was last visible, so no selection signal would
    // bring the other views up to date.
    sync_selection();
    QDockWidget::showEvent(event);
}

void IssueListWindow::sync_selection()
{
    const QModelIndexList rows = form->table_view->selectionModel()->selectedRows(0);
    // Done before the empty check, so that deselecting clears the old mark and a net's issue does
    // not leave an earlier port highlighted.
    host.remove_highlight();
    if (rows.isEmpty()) {
        emit issue_selected(nullptr);
        return;
    }
    const VerificationIssue& issue = issue_list->issue(rows.front().row());
    // The time is set before either signal goes out, so receivers that read it from the document
    // see the issue's time.
    model->get_time_keeper().set_current_time(issue.time);
    // The canvas marks ports only; a port that shares a net column's name
    // is not the net.
    if (!issue.is_net)
        host.highlight_port(QString::fromStdString(issue.port_name));
    emit issue_selected(&issue);
    emit current_time_chosen();
}

// The issues are one of the views of the run: they go with all of its results.
void IssueListWindow::on_clear_button_clicked()
{
    host.clear_simulation_results();
}
