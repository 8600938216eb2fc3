// Starts the program on a real X display with the example adder, as
// `tavrion-qt examples/adder4.ctc` does, and checks that the screenshot shows
// the main window with the circuit's name in its title. The screenshot stays
// at the path given as the only argument, for a person to look at.

#include "Support/RealWindowProgram.h"
#include "app/MainWindow.h"

int main(int argc, char** argv)
{
    // The example opens with its layout: any dialog fails the check.
    RealWindowProgram program(argc, argv, {QStringLiteral(TAVRION_EXAMPLES_DIR "/adder4.ctc")}, {});
    return program.run([](GuiApp&, MainWindow& window) {
        return window.windowTitle().endsWith(QStringLiteral("adder4.ctc"))
                   ? QString()
                   : QStringLiteral("Title without the circuit: ") + window.windowTitle();
    });
}
