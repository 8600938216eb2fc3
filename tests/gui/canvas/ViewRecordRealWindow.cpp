// Starts the program on a real X display with a copy of the example adder
// whose layout holds only a view record: zoomed in, scrolled both ways, the
// window smaller than the screen. The view the program shows must be the one
// the record describes: written back at once, the record is unchanged, and
// the part the record scrolled to is on the screen. The screenshot stays at
// the path given as the only argument, for a person to look at.

#include "Dict.h"
#include "Support/RealWindowProgram.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"

#include <QFile>
#include <QGraphicsView>
#include <QTemporaryDir>

namespace {

// Scale 1.26^2; the scroll positions put the part fa1 near the top left.
const QByteArray view_record = R"({"view": [{"x": 360, "y": -40, "scale": 1.5874010519681994,
                                             "win.w": 900, "win.h": 600}]})";

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("adder4.ctc"));
    QFile example(QStringLiteral(TAVRION_EXAMPLES_DIR "/adder4.ctc"));
    QFile copy(path);
    if (!example.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly))
        return 1;
    copy.write("MetaData Layout \"adder4.clt\"\n" + example.readAll());
    copy.close();
    QFile layout(folder.filePath(QStringLiteral("adder4.clt")));
    if (!layout.open(QIODevice::WriteOnly) || layout.write(view_record) != view_record.size())
        return 1;
    layout.close();

    RealWindowProgram program(argc, argv, {path}, {});
    QRect part_on_screen;
    return program.run(
        [&](GuiApp& app, MainWindow& window) {
            app.get_gui_circuit()->store_layout();
            Dict& record = app.get_core_model()->get_current_circuit()->get_dict("view");
            const QString written = QStringLiteral("x %1, y %2, scale %3")
                                        .arg(record.get_double("x"))
                                        .arg(record.get_double("y"))
                                        .arg(record.get_double("scale"), 0, 'g', 17);
            if (written != QStringLiteral("x 360, y -40, scale 1.5874010519681994"))
                return QStringLiteral("The view came back as ") + written;
            const GuiNode& part = *app.get_gui_circuit()->find_node("fa1");
            part_on_screen =
                RealWindowProgram::on_screen(*window.get_scene()->get_view(), part.sceneBoundingRect());
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            return RealWindowProgram::check_marked(screen, part_on_screen, QStringLiteral("part fa1"), 500, detail);
        });
}
