/*
 * Runs the whole program through one check and turns the outcome into an exit code. The
 * constructor only prepares the arguments; run starts the application, queues the step on its
 * event loop, grabs the screen and quits. Only then are the findings judged, and the first one
 * found is the one reported. The static helpers serve steps and picture checks: on_screen gives
 * the area that count_pixels and check_marked examine.
 */
#include "Support/RealWindowProgram.h"

#include "Support/QtMessageGate.h"
#include "Support/ScreenGrab.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "common/MetaTypes.h"
#include "common/ModalDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// Gives 1, so a caller can print its reason and return a failing exit code in one statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

RealWindowProgram::RealWindowProgram(int argc, char** argv, const QStringList& files, Answers answers)
    : _answers(std::move(answers))
{
    // The application sees the program name and the given files; the screenshot path is kept from
    // it.
    _arguments.emplace_back(argv[0]);
    for (const QString& file : files)
        _arguments.push_back(file.toStdString());
    // With any other number of arguments the path stays empty, which run answers with the usage
    // text. An absolute path keeps its meaning if the working directory changes.
    if (argc == 2)
        _screenshot = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
}

int RealWindowProgram::run(const Step& step, const PictureCheck& check)
{
    if (_screenshot.isEmpty())
        return fail(QStringLiteral("usage: %1 SCREENSHOT.png").arg(QString::fromStdString(_arguments[0])));
    // Installed before the application object exists, so messages from its start are caught too.
    qt_message_gate::install();
    register_meta_types();
    // A box whose title has an answer but which lacks that button falls through to the unexpected
    // dialogs. Click and reject are queued, so they happen from an event loop after this observer
    // has returned.
    set_modal_dialog_observer([this](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box && _answers.contains(box->windowTitle())) {
            if (QAbstractButton* button = box->button(_answers.value(box->windowTitle()))) {
                _answered << box->windowTitle() + QStringLiteral(": ") + box->text();
                QTimer::singleShot(0, button, &QAbstractButton::click);
                return;
            }
        }
        _unexpected << dialog.windowTitle() + QStringLiteral(": ") + (box ? box->text() : QString());
        QTimer::singleShot(0, &dialog, &QDialog::reject);
    });

    // Qt's application object goes on using argc and argv, so both are declared before it and
    // outlive it. The pointers lead into _arguments, which must not change during the run.
    std::vector<char*> argv;
    for (std::string& argument : _arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int count = static_cast<int>(_arguments.size());
    GuiApp app(count, argv.data());
    MainWindow* window = app.get_main_window();
    if (!_keep_window_size) {
        window->resize(1400, 700);
        window->move(20, 20);
    }

    QString problem;
    // Queued now, run once app.run has started the event loop. The captured locals stay valid
    // because run does not return before that loop ends.
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(window)) {
            problem = QStringLiteral("The main window was never shown");
        } else {
            problem = step(app, *window);
            // Events are processed for half a second, so the step's changes can be painted before
            // the grab.
            QTest::qWait(500);
            // The screen is grabbed even after a failed step, to show its state; a grab error
            // never replaces the step's own.
            if (const QString grabbed = ScreenGrab::grab(_screenshot); problem.isEmpty())
                problem = grabbed;
        }
        // Triggered on failure as well, since app.run would otherwise keep waiting.
        window->findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
    });
    const int run_code = app.run();
    // The observer captures this object, so it is removed once the loop has ended.
    set_modal_dialog_observer({});
    if (const QStringList messages = qt_message_gate::stray_messages(); !messages.isEmpty())
        return fail(QStringLiteral("Qt reported %1 fault(s), shown above").arg(messages.size()));
    if (!problem.isEmpty())
        return fail(problem);
    if (run_code != 0)
        return fail(QStringLiteral("The program ended with %1").arg(run_code));
    if (!_unexpected.isEmpty())
        return fail(QStringLiteral("Unexpected dialogs: ") + _unexpected.join(QStringLiteral("; ")));

    QImage image;
    int colours = 0;
    if (const QString blank = ScreenGrab::check_not_blank(_screenshot, image, colours); !blank.isEmpty())
        return fail(blank);
    QString detail;
    if (const QString wrong = check ? check(image, detail) : QString(); !wrong.isEmpty())
        return fail(wrong);
    std::printf("Screenshot with %d colours%s: %s\n", colours, qPrintable(detail.isEmpty() ? detail : QStringLiteral(", ") + detail),
                qPrintable(_screenshot));
    return 0;
}

int RealWindowProgram::run_again(const QStringList& variables, const QString& screenshot)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the first "=" separates: "A=b=c" sets A to "b=c".
    for (const QString& variable : variables)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {screenshot});
    // A child that crashes or takes longer than four minutes counts as a failure.
    if (!child.waitForFinished(240000) || child.exitStatus() != QProcess::NormalExit)
        return fail(QStringLiteral("The run with %1 did not end").arg(variables.join(' ')));
    return child.exitCode();
}

QRect RealWindowProgram::on_screen(const QGraphicsView& view, const QRectF& scene_rect)
{
    // Mapping gives a polygon, which a rotated view would tilt, hence its bounding rectangle.
    const QRect in_view = view.mapFromScene(scene_rect).boundingRect();
    return QRect(view.viewport()->mapToGlobal(in_view.topLeft()), in_view.size());
}

int RealWindowProgram::count_pixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& is_marked)
{
    int count = 0;
    // Clipped first, so an area partly off the picture never reads invalid pixels. The loops
    // include right and bottom: left 5 and width 10 cover columns 5 to 14.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += is_marked(image.pixel(x, y)) ? 1 : 0;
    return count;
}

void RealWindowProgram::choose_in_next_menu(const QString& text)
{
    // Call this before opening the menu, whose own event loop may block the caller. If no popup is
    // active after 300 ms, nothing happens.
    QTimer::singleShot(300, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* entry = nullptr;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>())
            entry = action->text() == text ? action : entry;
        if (entry)
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        else if (menu)
            menu->close();
    });
}

QString RealWindowProgram::check_marked(const QImage& image, const QRect& area, const QString& what, int at_least,
                                        QString& detail)
{
    // The mask ignores alpha: 0xFFFFFFFF counts as white, 0xFFFFFFFE as marked.
    const int marked = count_pixels(image, area, [](QRgb pixel) { return (pixel & 0xFFFFFF) != 0xFFFFFF; });
    detail = QStringLiteral("%1 with %2 marked pixels").arg(what).arg(marked);
    if (marked >= at_least)
        return {};
    return QStringLiteral("The %1 at %2,%3 shows only %4 pixels that are not white")
        .arg(what)
        .arg(area.x())
        .arg(area.y())
        .arg(marked);
}
