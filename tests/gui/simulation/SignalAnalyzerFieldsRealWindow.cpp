// The fields of the "Signal Analyzer" on a real X display, at the size the
// program first shows it (the Signals command at the first start, floating):
// the longest texts that a run leaves in the window's start and end, in the
// markers' times, their distance and its frequency, and in T, each show
// whole, from their start, and every control lies inside what the dock
// shows, with no scrolling. The screenshot must show every text drawn from
// the start of its field. It stays at the path given as the only argument.

#include "Support/FieldText.h"
#include "Support/RealWindowProgram.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "simulation/SignalAnalyzer.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <vector>

namespace {

// The form's width, which the dock keeps when it first shows.
constexpr int default_width = 1027;

struct Field {
    const char* name;
    QString text;
};
const Field fields[] = {
    {"min_value", QStringLiteral("2.147482646 s")},  {"max_value", QStringLiteral("2.147483646 s")},
    {"_cursor_1_value", QStringLiteral("999.999999 ms")}, {"_cursor_2_value", QStringLiteral("9.999999 ms")},
    {"_cursor_diff_value", QStringLiteral("990.000000 ms")}, {"_cursor_frequency", QStringLiteral("1000.000 MHz")},
    {"_cursor_T_value", QStringLiteral("2.147483646 s")}};

// Where a field's text stands on the screen, and how wide it is drawn.
struct Drawn {
    QString name;
    QRect inside;
    int text_width;
};

QString describe(const QRect& rect)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// Every control of the two rows below the traces inside the dock's visible
// contents, which need no scrolling, and every field showing its text whole.
QString check_all_shown(SignalAnalyzer& analyzer)
{
    const auto* room = analyzer.findChild<QScrollArea*>();
    if (room && (room->horizontalScrollBar()->isVisible() || room->verticalScrollBar()->isVisible()))
        return QStringLiteral("The dock, %1, scrolls its contents").arg(describe(analyzer.geometry()));
    const QWidget& shown = room ? *room->viewport() : *analyzer.widget();
    for (const char* row : {"button_row", "view_row"}) {
        for (QWidget* control : analyzer.findChild<QWidget*>(QLatin1String(row))->findChildren<QWidget*>()) {
            const QRect place(control->mapTo(&shown, QPoint(0, 0)), control->size());
            if (control->isVisible() && !shown.rect().contains(place))
                return QStringLiteral("%1, %2, lies outside the dock's visible contents, %3")
                    .arg(control->objectName(), describe(place), describe(shown.rect()));
        }
    }
    for (const Field& field : fields) {
        auto& edit = *analyzer.findChild<QLineEdit*>(QLatin1String(field.name));
        if (!shows_whole_text(edit))
            return QStringLiteral("%1, %2 pixels wide, cuts its text '%3'")
                .arg(edit.objectName())
                .arg(edit.width())
                .arg(edit.text());
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // Settings of its own each time: the program's first start, with no
    // window state of an earlier run.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    RealWindowProgram program(argc, argv, {}, {});
    std::vector<Drawn> drawn;
    return program.run(
        [&drawn](GuiApp& app, MainWindow& window) -> QString {
            SignalAnalyzer& analyzer = *app.get_signal_analyzer();
            window.findChild<QAction*>(QStringLiteral("actionSignals"))->trigger();
            if (!QTest::qWaitForWindowExposed(&analyzer))
                return QStringLiteral("The analyzer was never shown");
            QTest::qWait(100);
            if (analyzer.width() != default_width)
                return QStringLiteral("The analyzer is %1 wide, not its default width").arg(analyzer.width());
            // Below the main window, on the screen.
            analyzer.setGeometry(QRect(QPoint(20, 745), analyzer.size()));
            analyzer.raise();
            for (const Field& field : fields) {
                auto& edit = *analyzer.findChild<QLineEdit*>(QLatin1String(field.name));
                edit.setText(field.text);
                edit.setCursorPosition(0);
            }
            QTest::qWait(200);
            if (const QString failed = check_all_shown(analyzer); !failed.isEmpty())
                return failed;
            for (const Field& field : fields) {
                auto& edit = *analyzer.findChild<QLineEdit*>(QLatin1String(field.name));
                // The frame and the two pixels beside the text stay off.
                const QRect inside = edit.rect().adjusted(3, 4, -3, -4);
                drawn.push_back({edit.objectName(), QRect(edit.mapToGlobal(inside.topLeft()), inside.size()),
                                 edit.fontMetrics().horizontalAdvance(edit.text())});
            }
            return QString();
        },
        [&drawn](const QImage& screen, QString& detail) {
            // Each text's ink, in the field's own columns: it spans the
            // text's width, so nothing of it is scrolled or cut away.
            QStringList spans;
            for (const Drawn& field : drawn) {
                const Ink ink = ink_in(screen, field.inside);
                spans << QStringLiteral("%1 %2 of %3").arg(field.name).arg(ink.width).arg(field.text_width);
                if (std::abs(ink.width - field.text_width) > 4 || ink.first > field.inside.left() + 3)
                    return QStringLiteral("On the screen, %1 shows %2 pixels of its text, %3 wide, from x %4")
                        .arg(field.name)
                        .arg(ink.width)
                        .arg(field.text_width)
                        .arg(ink.first);
            }
            detail = QStringLiteral("texts drawn: ") + spans.join(QStringLiteral(", "));
            return QString();
        });
}
