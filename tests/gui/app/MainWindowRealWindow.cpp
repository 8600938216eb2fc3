// Starts the program's application object on a real X display with the
// example adder, as `tavrion-qt examples/adder4.ctc` does, grabs the whole
// screen with ImageMagick's `import`, checks that the picture shows the main
// window, and quits through the Quit action. The screenshot stays at the path
// given as the only argument, for a person to look at.

#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "app/MetaTypes.h"
#include "app/ModalDialogs.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail(QStringLiteral("usage: %1 SCREENSHOT.png").arg(argv[0]));
    const std::string example = TAVRION_EXAMPLES_DIR "/adder4.ctc";
    char* arguments[] = {argv[0], const_cast<char*>(example.c_str()), nullptr};
    int count = 2;
    register_meta_types();

    // The examples carry no layout yet: "Layout not found" may come, and is
    // the only dialog accepted here.
    QStringList unexpected;
    set_modal_dialog_observer([&unexpected](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box || box->windowTitle() != QStringLiteral("Layout not found"))
            unexpected << dialog.windowTitle() + QStringLiteral(": ") + (box ? box->text() : QString());
        QTimer::singleShot(0, &dialog, &QDialog::accept);
    });
    GuiApp app(count, arguments);
    const QString screenshot = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QDir().mkpath(QFileInfo(screenshot).path());

    MainWindow* window = app.get_main_window();
    window->resize(1400, 700);
    window->move(20, 20);
    int code = 0;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(window)) {
            code = fail(QStringLiteral("The main window was never shown"));
        } else {
            QTest::qWait(500);
            QProcess import;
            import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), screenshot});
            if (!import.waitForFinished(30000) || import.exitStatus() != QProcess::NormalExit ||
                import.exitCode() != 0)
                code = fail(QStringLiteral("import failed: ") + import.errorString());
        }
        window->findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
    });
    const int run_code = app.run();
    if (code != 0)
        return code;
    if (run_code != 0)
        return fail(QStringLiteral("The program ended with %1").arg(run_code));
    if (!unexpected.isEmpty())
        return fail(QStringLiteral("Unexpected dialogs: ") + unexpected.join(QStringLiteral("; ")));
    if (!window->windowTitle().endsWith(QStringLiteral("adder4.ctc")))
        return fail(QStringLiteral("Title without the circuit: ") + window->windowTitle());

    QImage image(screenshot);
    if (image.isNull())
        return fail(QStringLiteral("Cannot read the screenshot ") + screenshot);
    image = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    if (colours.size() < 16)
        return fail(QStringLiteral("The screenshot is blank: %1 colours").arg(colours.size()));
    std::printf("Screenshot with %d colours: %s\n", int(colours.size()), qPrintable(screenshot));
    return 0;
}
