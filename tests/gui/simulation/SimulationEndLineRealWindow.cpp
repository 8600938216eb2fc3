// The line of the "Simulation Control" panel that says where a verification
// ended and what it left unchecked, on a real X display. The program starts
// with the example sequencer and its test sequence, as `tavrion-qt
// examples/counter_decoder.ctc counter_decoder.tv` does; the panel, at its
// default size, verifies to a typed stop time of 1 us, which leaves twelve
// vectors unchecked; a stop time that is no time, typed and left with
// Return, then with a click on Verify, is refused first, and kept in the
// field while no run starts. Then it shows the longest texts that a run can leave:
// a time of nine decimals beside "Evaluation Time:" and in the two stop time
// fields, and in the line with a vector count of ten digits. The line and
// every control must lie inside what the panel shows, uncut and with no
// scrolling, both floating and docked (there also narrowed as far as its
// contents go without scrolling): each place is a start of its own, whose
// screenshot (of the longest texts) stays at (and beside) the path given as
// the only argument.

#include "Support/FieldText.h"
#include "Support/RealWindowProgram.h"
#include "Support/StopTimeInput.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "simulation/SimulationControl.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const place_variable = "TAVRION_PANEL_PLACE";
const QString line_text = QStringLiteral("Stopped at 1 us: 12 vectors not checked");

// The longest end lines with the simulated time each shows beside them.
struct Reading {
    QString line;
    QString time;
};
const Reading longest[] = {
    {QStringLiteral("Failed at 999.999999 ms: 2147483647 vectors not checked"), QStringLiteral("999.999998 ms")},
    {QStringLiteral("Stopped at 2.147483646 s: 2147483647 vectors not checked"), QStringLiteral("2.147483646 s")},
};

QString describe(const QRect& rect)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// Types a text without a digit into the manual stop time as a user does:
// Return, and then a click on Verify, each bring the box that refuses it
// once, after the event, and leave the text in the field; no run starts.
QString refuse_typed_time(RealWindowProgram& program, SimulationControl& panel)
{
    const QString typed = QStringLiteral("HHHH");
    const QString box = QStringLiteral("Invalid Time: '%1' is not a time. Type a whole number of nanoseconds, or a "
                                       "number followed by ns, us, ms or s with a point before its decimals, such "
                                       "as 250, 1.5 us or 2.147 s.")
                            .arg(typed);
    QLineEdit* stop_time = &type_manual_stop_time(panel, typed);
    QSignalSpy finished(&panel, &SimulationControl::simulation_finished);
    QTest::keyClick(stop_time, Qt::Key_Return);
    if (!program.answered().isEmpty())
        return QStringLiteral("The box came within the field's event");
    auto* verify = panel.findChild<QPushButton*>(QStringLiteral("verify_button"));
    for (int boxes : {1, 2}) {
        if (!QTest::qWaitFor([&] { return program.answered().size() >= boxes; }, 10000))
            return QStringLiteral("No box refused '%1' (%2 seen)").arg(typed).arg(boxes - 1);
        QTest::qWait(300);
        if (program.answered().size() != boxes || program.answered().last() != box)
            return QStringLiteral("The boxes were: ") + program.answered().join(QStringLiteral("; "));
        if (stop_time->text() != typed || panel.manual_stop_time() != 1000)
            return QStringLiteral("The field shows '%1' and the run would stop at %2 ns")
                .arg(stop_time->text())
                .arg(panel.manual_stop_time());
        if (boxes == 1)
            QTest::mouseClick(verify, Qt::LeftButton);
    }
    if (finished.count() != 0 || panel.is_running())
        return QStringLiteral("A run started");
    return {};
}

// Verifies to 1 us through the panel's own controls, as a user does.
QString verify_to_one_microsecond(SimulationControl& panel)
{
    panel.findChild<QRadioButton*>(QStringLiteral("_manual_radio_button"))->click();
    auto* stop_time = panel.findChild<QLineEdit*>(QStringLiteral("_manual_stop_time_line_edit"));
    stop_time->setText(QStringLiteral("1 us"));
    emit stop_time->editingFinished();
    QSignalSpy finished(&panel, &SimulationControl::simulation_finished);
    panel.findChild<QPushButton*>(QStringLiteral("verify_button"))->click();
    if (!finished.wait(120000))
        return QStringLiteral("The verification did not end");
    return {};
}

// Whether the text fits the widget's width, one line high; a button draws
// a frame and a margin of at least a blank on each side around it.
bool text_fits(const QWidget& widget, const QString& text, bool framed)
{
    const QFontMetrics metrics = widget.fontMetrics();
    const int around = framed ? 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 4 : 0;
    return metrics.horizontalAdvance(text) + around <= widget.width();
}

// The line and every control within the panel's visible contents: inside
// the scroll area's viewport, which needs no scrolling, the line as high as
// its text wraps, and no other text cut.
QString check_all_shown(SimulationControl& panel, const QString& text)
{
    auto* line = panel.findChild<QLabel*>(QStringLiteral("end_line_label"));
    if (!line->isVisible() || line->text() != text)
        return QStringLiteral("The panel says '%1'%2").arg(line->text(), line->isVisible() ? "" : " (hidden)");
    const auto* room = panel.findChild<QScrollArea*>();
    if (room && (room->verticalScrollBar()->isVisible() || room->horizontalScrollBar()->isVisible()))
        return QStringLiteral("The panel, %1, scrolls its contents to show '%2'").arg(describe(panel.geometry()), text);
    const QWidget& shown = room ? *room->viewport() : panel;
    // The form's controls, and not the dock's own title buttons.
    const QWidget& form = room ? *room->widget() : *panel.widget();
    for (QWidget* control : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!control->isVisible())
            continue;
        const QRect place(control->mapTo(&shown, QPoint(0, 0)), control->size());
        if (!shown.rect().contains(place))
            return QStringLiteral("%1, %2, lies outside the panel's visible contents, %3")
                .arg(control->objectName(), describe(place), describe(shown.rect()));
        const auto* label = qobject_cast<QLabel*>(control);
        const auto* button = qobject_cast<QPushButton*>(control);
        const QString written = label ? label->text() : button ? button->text() : QString();
        if (((label && !label->wordWrap()) || button) && !text_fits(*control, written, button))
            return QStringLiteral("%1, %2 pixels wide, cuts its text '%3'")
                .arg(control->objectName())
                .arg(control->width())
                .arg(written);
        auto* field = qobject_cast<QLineEdit*>(control);
        if (field && !shows_whole_text(*field))
            return QStringLiteral("%1, %2 pixels wide, cuts its text '%3'")
                .arg(control->objectName())
                .arg(control->width())
                .arg(field->text());
    }
    if (line->height() < line->heightForWidth(line->width()))
        return QStringLiteral("The line is %1 pixels high; its text needs %2")
            .arg(line->height())
            .arg(line->heightForWidth(line->width()));
    return {};
}

// Narrows the docked panel to the width its contents need, where they show
// whole without scrolling.
void narrow(MainWindow& window, SimulationControl& panel)
{
    QTest::qWait(50);
    const auto* room = panel.findChild<QScrollArea*>();
    const int around = panel.width() - room->viewport()->width();
    window.resizeDocks({&panel}, {around + room->widget()->minimumSizeHint().width()}, Qt::Horizontal);
}

int start(int argc, char** argv, bool floating)
{
    RealWindowProgram program(argc, argv,
                              {QStringLiteral(TAVRION_EXAMPLES_DIR "/counter_decoder.ctc"),
                               QStringLiteral(TAVRION_EXAMPLES_DIR "/counter_decoder.tv")},
                              {{QStringLiteral("Invalid Time"), QMessageBox::Ok}});
    QRect line_on_screen;
    return program.run(
        [&program, floating, &line_on_screen](GuiApp& app, MainWindow& window) -> QString {
            SimulationControl& panel = *app.get_simulation_control();
            panel.setFloating(floating);
            panel.show();
            if (floating) {
                if (panel.size() != QSize(512, 218))
                    return QStringLiteral("The floating panel is %1, not its default size")
                        .arg(describe(panel.geometry()));
                panel.move(900, 720);
            }
            if (!QTest::qWaitForWindowExposed(panel.window()))
                return QStringLiteral("The panel was never shown");
            if (const QString failed = refuse_typed_time(program, panel); !failed.isEmpty())
                return failed;
            if (const QString failed = verify_to_one_microsecond(panel); !failed.isEmpty())
                return failed;
            QTest::qWait(200);
            if (const QString failed = check_all_shown(panel, line_text); !failed.isEmpty())
                return failed;
            // The texts as the panel shows them after such runs; docked, also
            // with the panel as narrow as its contents go without scrolling.
            auto* line = panel.findChild<QLabel*>(QStringLiteral("end_line_label"));
            for (const bool narrowed : floating ? QList<bool>{false} : QList<bool>{false, true}) {
                for (const Reading& reading : longest) {
                    line->setText(reading.line);
                    panel.findChild<QLabel*>(QStringLiteral("time_label"))->setText(reading.time);
                    for (const char* field : {"_test_sequence_max_time_display", "_manual_stop_time_line_edit"})
                        panel.findChild<QLineEdit*>(QLatin1String(field))->setText(reading.time);
                    if (narrowed)
                        narrow(window, panel);
                    QTest::qWait(100);
                    if (const QString failed = check_all_shown(panel, reading.line); !failed.isEmpty())
                        return failed + (narrowed ? QStringLiteral(", narrowed") : QString());
                }
            }
            line_on_screen = QRect(line->mapToGlobal(QPoint(0, 0)), line->size());
            return QString();
        },
        [&line_on_screen](const QImage& screen, QString& detail) {
            // The text is drawn: pixels well off the panel's light grey
            // where the line stands.
            const int drawn = RealWindowProgram::count_pixels(
                screen, line_on_screen, [](QRgb pixel) { return qGray(pixel) < 190; });
            detail = QStringLiteral("the line at %1 with %2 pixels of text").arg(describe(line_on_screen)).arg(drawn);
            return drawn >= 50 ? QString() : QStringLiteral("The line shows no text: ") + detail;
        });
}

} // namespace

int main(int argc, char** argv)
{
    const QString place = qEnvironmentVariable(place_variable);
    if (!place.isEmpty())
        return start(argc, argv, place == QStringLiteral("floating"));
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCREENSHOT.png\n", argv[0]);
        return 1;
    }
    const QString screenshot = QString::fromLocal8Bit(argv[1]);
    for (const char* where : {"floating", "docked"}) {
        // Settings of its own each time: the panel at its default size.
        QTemporaryDir settings;
        const QString shot = where == QByteArray("floating") ? screenshot
                                                             : QString(screenshot).replace(".png", "-docked.png");
        if (const int failed = RealWindowProgram::run_again(
                {QString::fromLatin1(place_variable) + "=" + where, "XDG_CONFIG_HOME=" + settings.path()}, shot))
            return failed;
    }
    return 0;
}
