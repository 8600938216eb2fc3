// Starts the program on a real X display with the four-bit adder example,
// shows the palette's "Logic" elements, the parameter editor of a Join with
// two rows and its help, and the element dialog of the whole circuit with a
// sub-circuit opened and two ports picked, and checks that each of the three
// shows more than a white area. The screenshot stays at the path given as
// the only argument, for a person to look at.

#include "ParaMap.h"
#include "Support/RealWindowProgram.h"
#include "Components/ComponentTypeTable.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "tools/ComponentBrowser.h"
#include "common/ElementSelectDialog.h"
#include "common/ParameterEditor.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <tuple>

namespace {

QRect on_screen(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

} // namespace

int main(int argc, char** argv)
{
    RealWindowProgram program(argc, argv, {QStringLiteral(TAVRION_EXAMPLES_DIR "/adder4.ctc")}, {});
    ParaMap join_parameters("(out=4)");
    QRect palette;
    QRect table;
    QRect trees;
    return program.run(
        // Both dialogs go with the main window.
        [&](GuiApp& app, MainWindow& window) {
            ComponentBrowser* browser = app.get_component_browser();
            palette = on_screen(*browser->findChild<QListWidget*>(QStringLiteral("_component_list")));

            auto* editor =
                new ParameterEditor(&join_parameters, QString::fromStdString(component_help_text("Join")), &window);
            editor->findChild<QAbstractButton*>(QStringLiteral("_add_button"))->click();
            editor->findChild<QAbstractButton*>(QStringLiteral("_add_button"))->click();
            auto* rows = editor->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
            const char* const cells[2][2] = {{"lo", "1:0"}, {"out", "4"}};
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 2; ++column)
                    rows->item(row, column)->setText(QString::fromLatin1(cells[row][column]));
            editor->move(1000, 60);
            editor->show();

            auto* picker = new ElementSelectDialog(app.get_core_model()->get_root_circuit(), 15);
            picker->setParent(&window, Qt::Dialog);
            auto* ports = picker->findChild<QTreeWidget*>(QStringLiteral("_port_tree_widget"));
            for (int i = 0; i < ports->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = ports->topLevelItem(i);
                if (item->text(0) == QStringLiteral("fa0")) {
                    item->setExpanded(true);
                    item->child(0)->setSelected(true);
                }
                if (item->text(0) == QStringLiteral("cin"))
                    item->setSelected(true);
            }
            picker->move(560, 490);
            picker->show();
            if (!QTest::qWaitForWindowExposed(editor) || !QTest::qWaitForWindowExposed(picker))
                return QStringLiteral("The dialogs were never shown");
            table = on_screen(*rows);
            trees = on_screen(*ports);
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            QString part;
            for (const auto& [area, what, at_least] :
                 {std::tuple{palette, QStringLiteral("palette"), 3000}, std::tuple{table, QStringLiteral("table"), 300},
                  std::tuple{trees, QStringLiteral("port tree"), 300}}) {
                if (const QString wrong = RealWindowProgram::check_marked(screen, area, what, at_least, part);
                    !wrong.isEmpty())
                    return wrong;
                detail += (detail.isEmpty() ? QString() : QStringLiteral(", ")) + part;
            }
            return QString();
        });
}
