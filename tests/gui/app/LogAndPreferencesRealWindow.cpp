// Shows the log window with one line of each level and the preferences
// window on a real X display, grabs the whole screen with ImageMagick's
// `import` and checks that the picture shows them: more than a background,
// and text in each level's colour. The screenshot stays at the path given as
// the only argument, for a person to look at.

#include "common/AppSettings.h"
#include "app/LogWindow.h"
#include "common/MetaTypes.h"
#include "app/PreferencesWindow.h"
#include "Support/QtMessageGate.h"
#include "Support/ScreenGrab.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

int count_pixels_of(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == colour ? 1 : 0;
    }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    qt_message_gate::install();
    QApplication application(argc, argv);
    if (argc != 2)
        return fail(QStringLiteral("usage: %1 SCREENSHOT.png").arg(argv[0]));
    const QString screenshot = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    register_meta_types();

    LogWindow log(nullptr);
    log.move(40, 40);
    log.show();
    log.log_message(LogLevel::Info, "Loaded circuit 'Zähler.ctc' (12 components)");
    log.log_message(LogLevel::Warning, "Net 'clk' has only one port");
    log.log_message(LogLevel::Error, "Cannot find part type '74LS999'");
    log.log_message(static_cast<LogLevel>(7), "Trace: t=120 ns, Q0 -> H");

    AppSettings().set_text(QStringLiteral("preferred_text_editor"), QStringLiteral("/bin/sh"));
    PreferencesWindow preferences;
    preferences.move(40, 340);
    preferences.show();

    if (!QTest::qWaitForWindowExposed(&log) || !QTest::qWaitForWindowExposed(&preferences))
        return fail(QStringLiteral("The windows were never shown"));
    QTest::qWait(500);

    if (const QString problem = ScreenGrab::grab(screenshot); !problem.isEmpty())
        return fail(problem);
    QImage image;
    int colours = 0;
    if (const QString problem = ScreenGrab::check_not_blank(screenshot, image, colours); !problem.isEmpty())
        return fail(problem);
    const struct {
        const char* level;
        QRgb colour;
    } levels[] = {{"info", qRgb(0, 0, 0)},
                  {"warning", QColor(Qt::darkYellow).rgb()},
                  {"error", qRgb(255, 0, 0)},
                  {"other", qRgb(0, 0, 255)}};
    // Each level's colour, looked for in the log's text area alone (the
    // screen around the windows is black).
    const QWidget* view = log.findChild<QWidget*>(QStringLiteral("text_widget"));
    const QImage text_area = image.copy(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
    for (const auto& level : levels) {
        if (count_pixels_of(text_area, level.colour) < 20)
            return fail(QStringLiteral("No %1 text in the screenshot").arg(QLatin1String(level.level)));
    }
    if (const QStringList messages = qt_message_gate::stray_messages(); !messages.isEmpty())
        return fail(QStringLiteral("Qt reported %1 fault(s), shown above").arg(messages.size()));
    std::printf("Screenshot with %d colours: %s\n", colours, qPrintable(screenshot));
    return 0;
}
