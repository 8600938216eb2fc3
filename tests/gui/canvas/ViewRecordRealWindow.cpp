// Starts the program on a real X display with a copy of the example adder
// whose view record is zoomed in, scrolled both ways, the window smaller than
// the screen. The view the program shows must be the one
// the record describes: written back at once, the record is unchanged, and
// the part the record scrolled to is on the screen. The screenshot stays at
// the path given as the only argument, for a person to look at.

#include "Dict.h"
#include "Support/RealWindowProgram.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGraphicsView>
#include <QTemporaryDir>

namespace {

// Scale 1.26^2; the scroll positions put the part fa1 near the top left.
const QJsonObject view_record{{"x", 175}, {"y", 540}, {"scale", 1.5874010519681994}, {"win.w", 900}, {"win.h", 600}};

bool copy_example(const QString& name, const QString& target, QByteArray& text)
{
    QFile example(QStringLiteral(TAVRION_EXAMPLES_DIR "/") + name);
    QFile copy(target);
    if (!example.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly))
        return false;
    text = example.readAll();
    return copy.write(text) == text.size();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("adder4.ctc"));
    const QString layout_path = folder.filePath(QStringLiteral("adder4.clt"));
    QByteArray circuit_text;
    QByteArray layout_text;
    if (!copy_example(QStringLiteral("adder4.ctc"), path, circuit_text) ||
        !copy_example(QStringLiteral("adder4.clt"), layout_path, layout_text))
        return 1;
    QJsonObject layout = QJsonDocument::fromJson(layout_text).object();
    layout.insert(QStringLiteral("view"), QJsonArray{view_record});
    QFile layout_file(layout_path);
    if (!layout_file.open(QIODevice::WriteOnly) || layout_file.write(QJsonDocument(layout).toJson()) < 0)
        return 1;
    layout_file.close();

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
            if (written != QStringLiteral("x 175, y 540, scale 1.5874010519681994"))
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
