// Starts the program on a real X display with the example address decoder,
// opens the logic editor of its device as "Edit Logic..." does, adds a comment
// to one equation, and checks that the screenshot shows the editor's gutter,
// the band on the cursor line and the comment in dark green. The screenshot
// stays at the path given as the only argument, for a person to look at.

#include "Support/RealWindowProgram.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "tools/LineNumberArea.h"
#include "tools/LogicEditor.h"
#include "tools/PalAsmEditor.h"

#include <QColor>
#include <QTest>
#include <QTextBlock>

namespace {

QRect on_screen(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

bool is_colour(QRgb pixel, const QColor& colour)
{
    return qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)) == colour.rgb();
}

QString check_count(int count, int at_least, const QString& what)
{
    return count >= at_least ? QString() : QStringLiteral("Only %1 pixels of %2").arg(count).arg(what);
}

} // namespace

int main(int argc, char** argv)
{
    RealWindowProgram program(argc, argv, {QStringLiteral(TAVRION_EXAMPLES_DIR "/pld_address_decoder.ctc")}, {});
    QRect gutter;
    QRect text;
    int cursor_line_top = 0;
    return program.run(
        [&](GuiApp& app, MainWindow&) {
            GuiNode* node = app.get_gui_circuit()->find_node("decoder");
            if (!node)
                return QStringLiteral("The example has no node 'decoder'");
            LogicEditor* editor = app.open_logic_editor(node->get_component(), node, false);
            editor->move(1000, 300);
            auto* source = editor->findChild<PalAsmEditor*>(QStringLiteral("source_edit"));
            QTextCursor cursor(source->document()->findBlockByNumber(5));
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.insertText(QStringLiteral("        ; read strobe, active while the CPU reads"));
            source->setTextCursor(cursor);
            source->setFocus();
            QTest::qWait(300);
            gutter = on_screen(*source->findChild<LineNumberArea*>());
            text = on_screen(*source->viewport());
            cursor_line_top = source->viewport()->mapToGlobal(source->cursorRect().topLeft()).y();
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            const int grey = RealWindowProgram::count_pixels(
                screen, gutter, [](QRgb pixel) { return is_colour(pixel, Qt::lightGray); });
            const QColor band_colour = QColor(Qt::blue).lighter(190);
            const int band = RealWindowProgram::count_pixels(
                screen, QRect(text.left(), cursor_line_top, text.width(), 4),
                [&](QRgb pixel) { return is_colour(pixel, band_colour); });
            const int green = RealWindowProgram::count_pixels(screen, text, [](QRgb pixel) {
                return qGreen(pixel) > 60 && qRed(pixel) < qGreen(pixel) / 2 && qBlue(pixel) < qGreen(pixel) / 2;
            });
            detail = QStringLiteral("gutter %1, band %2, comment %3 pixels").arg(grey).arg(band).arg(green);
            for (const QString& wrong : {check_count(grey, gutter.height() * 5, QStringLiteral("gutter grey")),
                                         check_count(band, text.width(), QStringLiteral("cursor-line band")),
                                         check_count(green, 60, QStringLiteral("dark green comment"))})
                if (!wrong.isEmpty())
                    return wrong;
            return QString();
        });
}
