// Starts the program on a real X display with the example address decoder,
// hands the decoder's program from its logic editor to the JEDEC window,
// runs Generate JEDEC and then Flash Device against the stand-in assembler
// and programmer (the programmer redrawing a progress line), and checks that
// the output pane shows commands in green, reports in black and the
// programmer's progress in red. The screenshot stays at the path given as
// the only argument, for a person to look at.

#include "Support/RealWindowProgram.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "tools/JedecFlashWindow.h"
#include "tools/LogicEditor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

QRect on_screen(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

QString check_count(int count, int at_least, const QString& what)
{
    return count >= at_least ? QString() : QStringLiteral("Only %1 pixels of %2").arg(count).arg(what);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("TAVRION_HOME", QDir::cleanPath(QStringLiteral(TAVRION_TEST_DATA_DIR "/gui/tools/JedecStandIns")).toUtf8());
    qputenv("MINIPRO_MODE", "progress");
    // The program file and its fuse map go here, not beside the example.
    QTemporaryDir folder;
    RealWindowProgram program(argc, argv, {QStringLiteral(TAVRION_EXAMPLES_DIR "/pld_address_decoder.ctc")}, {});
    QRect pane;
    return program.run(
        [&](GuiApp& app, MainWindow&) {
            GuiNode* node = app.get_gui_circuit()->find_node("decoder");
            if (!node)
                return QStringLiteral("The example has no node 'decoder'");
            LogicEditor* editor = app.open_logic_editor(node->get_component(), node, false);
            editor->findChild<QPushButton*>(QStringLiteral("flash_button"))->click();
            editor->hide();
            JedecFlashWindow* jedec = app.get_jedec_flash_window();
            if (!jedec->isVisible())
                return QStringLiteral("JEDEC / Flash... did not show the window");
            jedec->move(1000, 300);
            jedec->findChild<QLineEdit*>(QStringLiteral("directory_line_edit"))
                ->setText(folder.filePath(QStringLiteral("decoder.pld")));
            jedec->findChild<QPushButton*>(QStringLiteral("generate_jedec_button"))->click();
            jedec->findChild<QPushButton*>(QStringLiteral("flash_device_button"))->click();
            const QDeadlineTimer deadline(20000);
            while (jedec->is_programming() && !deadline.hasExpired())
                QTest::qWait(50);
            if (jedec->is_programming())
                return QStringLiteral("The stand-in programmer never ended");
            if (!QTest::qWaitForWindowExposed(jedec))
                return QStringLiteral("The JEDEC window was never shown");
            pane = on_screen(*jedec->findChild<QTextBrowser*>(QStringLiteral("textBrowser")));
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            const int green = RealWindowProgram::count_pixels(screen, pane, [](QRgb pixel) {
                return qGreen(pixel) > 60 && qRed(pixel) < qGreen(pixel) / 2 && qBlue(pixel) < qGreen(pixel) / 2;
            });
            const int red = RealWindowProgram::count_pixels(screen, pane, [](QRgb pixel) {
                return qRed(pixel) > 150 && qGreen(pixel) < qRed(pixel) / 2 && qBlue(pixel) < qRed(pixel) / 2;
            });
            const int black = RealWindowProgram::count_pixels(
                screen, pane, [](QRgb pixel) { return qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60; });
            detail = QStringLiteral("commands %1, progress %2, reports %3 pixels").arg(green).arg(red).arg(black);
            for (const QString& wrong : {check_count(green, 200, QStringLiteral("green commands")),
                                         check_count(red, 100, QStringLiteral("red progress")),
                                         check_count(black, 200, QStringLiteral("black reports"))})
                if (!wrong.isEmpty())
                    return wrong;
            return QString();
        });
}
