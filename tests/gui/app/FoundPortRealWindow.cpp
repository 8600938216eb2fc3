// Starts the program on a real X display, opens a small circuit, finds its
// port "cout" through the main window's search as the find window asks for
// it, and checks that the screenshot shows, around the port, the green of the
// highlight. The screenshot stays at the path given as the only argument, for
// a person to look at.

#include "Error.h"
#include "Support/RealWindowProgram.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"

#include <QColor>
#include <QFile>
#include <QGraphicsRectItem>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char circuit_text[] = "Pin Input a b cin\n"
                            "Pin Output s cout\n"
                            "Unit Xor x1 x2\n"
                            "Unit And g1 g2\n"
                            "Unit Or g3\n"
                            "Net na a x1.a g1.a\n"
                            "Net nb b x1.b g1.b\n"
                            "Net nc cin x2.b g2.b\n"
                            "Net half x1.out x2.a g2.a\n"
                            "Net sum x2.out s\n"
                            "Net carry_ab g1.out g3.a\n"
                            "Net carry_c g2.out g3.b\n"
                            "Net carry g3.out cout\n";

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString circuit = folder.filePath(QStringLiteral("adder.ctc"));
    QFile file(circuit);
    if (!file.open(QIODevice::WriteOnly) || file.write(circuit_text) < 0) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(circuit));
        return 1;
    }
    file.close();

    // The circuit has no layout file yet, which is said once; the question
    // about unsaved work does not come, as nothing is edited.
    RealWindowProgram program(argc, argv, {}, {{QStringLiteral("Layout not found"), QMessageBox::Ok}});
    QRect mark_on_screen;
    return program.run(
        [&](GuiApp& app, MainWindow& window) {
            try {
                app.get_core_model()->open_file(circuit);
            } catch (const Error& error) {
                return QString::fromStdString(error.message);
            }
            window.refresh_all();
            window.find(1, QStringLiteral("cou?"));
            const QGraphicsRectItem* mark = window.highlight_item();
            if (!mark)
                return QStringLiteral("No port was highlighted");
            mark_on_screen = RealWindowProgram::on_screen(*window.get_scene()->get_view(), mark->sceneBoundingRect());
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            const int green = RealWindowProgram::count_pixels(screen, mark_on_screen, [](QRgb pixel) {
                return qGreen(pixel) > qRed(pixel) + 25 && qGreen(pixel) > qBlue(pixel) + 25;
            });
            detail = QStringLiteral("highlight with %1 green pixels").arg(green);
            return green >= 30 ? QString()
                               : QStringLiteral("The highlight at %1,%2 shows only %3 green pixels")
                                     .arg(mark_on_screen.x())
                                     .arg(mark_on_screen.y())
                                     .arg(green);
        });
}
