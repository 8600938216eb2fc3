// Starts the program's application object on a real X display with the
// example adder, as `tavrion-qt examples/adder4.ctc` does, grabs the whole
// screen with ImageMagick's `import`, checks that the picture shows the main
// window, and quits through the Quit action. The screenshot stays at the path
// given as the only argument, for a person to look at.

#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "app/MetaTypes.h"
#include "app/ModalDialogs.h"
#include "Support/ScreenGrab.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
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

    MainWindow* window = app.get_main_window();
    window->resize(1400, 700);
    window->move(20, 20);
    int code = 0;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(window)) {
            code = fail(QStringLiteral("The main window was never shown"));
        } else {
            QTest::qWait(500);
            if (const QString problem = ScreenGrab::grab(screenshot); !problem.isEmpty())
                code = fail(problem);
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

    QImage image;
    int colours = 0;
    if (const QString problem = ScreenGrab::check_not_blank(screenshot, image, colours); !problem.isEmpty())
        return fail(problem);
    std::printf("Screenshot with %d colours: %s\n", colours, qPrintable(screenshot));
    return 0;
}
