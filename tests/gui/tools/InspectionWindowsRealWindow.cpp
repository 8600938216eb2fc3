// Starts the program on a real X display with the PLD address decoder
// example and an EPROM beside it, simulates the example's test sequence,
// shows the net list on the RAM select net, the decoder's inspection window
// and a memory viewer of the EPROM at 150 ns with one cell chosen, and checks that each window's
// place on the screenshot shows more than a white area. The screenshot stays
// at the path given as the only argument, for a person to look at.

#include "Error.h"
#include "Support/PlainRun.h"
#include "Support/RealWindowProgram.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "tools/MemoryViewer.h"
#include "tools/NetListWindow.h"
#include "tools/PldInspectionWindow.h"

#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray example(const QString& name)
{
    QFile in(QStringLiteral(TAVRION_EXAMPLES_DIR "/") + name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& text)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

// The window at its place on the screen, with its frame.
void place(QWidget& window, int x, int y, int width, int height)
{
    window.show();
    window.resize(width, height);
    window.move(x, y);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString circuit = folder.filePath(QStringLiteral("decoder.ctc"));
    const QString sequence = folder.filePath(QStringLiteral("decoder.tv"));
    // The reset vector and the first instructions of a program.
    const QByteArray rom = "\nUnit 27C64 rom(cells=0:a2;1:00;2:8e;3:00;4:02;5:e8;6:4c;7:02;8:e0;1ffc:00;1ffd:e0)\n";
    if (!write(circuit, example(QStringLiteral("pld_address_decoder.ctc")) + rom) ||
        !write(sequence, example(QStringLiteral("pld_address_decoder.tv")))) {
        std::fprintf(stderr, "Cannot write the circuit into %s\n", qPrintable(folder.path()));
        return 1;
    }

    RealWindowProgram program(argc, argv, {}, {{QStringLiteral("Layout not found"), QMessageBox::Ok}});
    QRect net_list_area;
    QRect inspection_area;
    QRect viewer_area;
    return program.run(
        [&](GuiApp& app, MainWindow& window) {
            CoreModel& document = *app.get_core_model();
            try {
                document.open_file(circuit);
                app.refresh_after_open();
                app.load_test_sequence(sequence);
                PlainRun(document.get_root_circuit(), document.get_test_sequence(), 900).run();
            } catch (const Error& error) {
                return QString::fromStdString(error.message);
            }
            document.get_time_keeper().set_end_time(900);
            window.set_time_range(900);
            LaidOutCircuit& root = *document.get_root_circuit();

            NetListWindow& nets = *app.get_net_list_window();
            nets.show_net("n_ram");
            place(nets, 20, 740, 700, 320);
            PldInspectionWindow& inspection = *app.open_pld_inspection(root.find_component("decoder"), nullptr);
            place(inspection, 740, 740, 640, 300);
            MemoryViewer& viewer = *app.open_memory_viewer(*root.find_component("rom"), false);
            place(viewer, 1320, 60, 590, 900);
            auto* cells = viewer.findChild<QTableView*>(QStringLiteral("_memory_view"));
            cells->setCurrentIndex(cells->model()->index(0, 3));
            document.get_time_keeper().set_current_time(150);
            net_list_area = nets.frameGeometry();
            inspection_area = inspection.frameGeometry();
            viewer_area = viewer.frameGeometry();
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            const struct {
                const char* what;
                QRect area;
            } windows[] = {{"net list", net_list_area}, {"inspection window", inspection_area},
                           {"memory viewer", viewer_area}};
            QStringList details;
            for (const auto& window : windows) {
                QString seen;
                if (const QString wrong = RealWindowProgram::check_marked(screen, window.area, window.what, 2000, seen);
                    !wrong.isEmpty())
                    return wrong;
                details << seen;
            }
            detail = details.join(QStringLiteral(", "));
            return QString();
        });
}
