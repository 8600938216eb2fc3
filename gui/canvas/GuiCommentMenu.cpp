// The context menu of a comment item and its style operations.
#include "canvas/GuiComment.h"

#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/ModalDialogs.h"
#include "canvas/CanvasEdit.h"
#include "common/ShellHost.h"
#include "canvas/GuiCircuit.h"
#include "common/PopupMenuEntry.h"

#include <QColorDialog>
#include <QGraphicsSceneContextMenuEvent>

#include <string>
#include <vector>

namespace {

// The Font Size submenu marks the entry equal to the comment's current size, so a comment whose
// size is not in this list shows none marked.
constexpr int font_sizes[] = {5, 6, 7, 8, 10, 12, 14, 16, 18, 22, 28, 36};
// Indexed by the pen style minus Qt::SolidLine, so the order must follow Qt::PenStyle:
// Qt::DashDotLine, which is 4, gives index 3 and "Dash Dot".
constexpr const char* border_styles[] = {"Solid", "Dashed", "Dotted", "Dash Dot", "Dash Dot Dot"};

} // namespace

void GuiComment::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (zone(event->pos()) == none && !_paint_bg)
        return;
    LaidOutCircuit* shown = _core_model->get_current_circuit();
    // Without a current circuit the comment counts as editable; only a shown circuit that is
    // read-only greys the entries.
    const bool editable = !(shown && shown->is_read_only());
    const bool border_editable = editable && _border;

    std::vector<PopupMenuEntry> sizes;
    for (const int size : font_sizes)
        sizes.emplace_back(std::to_string(size), [this, size] { set_font_size(size); }, editable, true,
                           _font_size == size);
    std::vector<PopupMenuEntry> widths;
    for (int width = 1; width <= 4; ++width)
        widths.emplace_back(std::to_string(width), [this, width] { set_border_thick(width); }, border_editable);
    std::vector<PopupMenuEntry> styles;
    for (int style = Qt::SolidLine; style <= Qt::DashDotDotLine; ++style)
        styles.emplace_back(border_styles[style - Qt::SolidLine], [this, style] { set_border_style(style); },
                            border_editable);

    // Marks and greying are fixed while this list is built, but the two toggles read their flag
    // again when the entry runs.
    const std::vector<PopupMenuEntry> entries{
        PopupMenuEntry("Edit...", [this] { start_edit(); }, editable),
        PopupMenuEntry(),
        PopupMenuEntry("Text Colour...", [this] { choose_text_colour(); }, editable),
        PopupMenuEntry("Font Size", sizes, editable),
        PopupMenuEntry(),
        PopupMenuEntry("Paint Background", [this] { set_paint_bg(!_paint_bg); }, editable, true, _paint_bg),
        PopupMenuEntry("Background Colour...", [this] { choose_background_colour(); }, editable && _paint_bg),
        PopupMenuEntry(),
        PopupMenuEntry("Show Border", [this] { set_border(!_border); }, editable, true, _border),
        PopupMenuEntry("Border Colour...", [this] { choose_border_colour(); }, border_editable),
        PopupMenuEntry("Border Thickness", widths, border_editable),
        PopupMenuEntry("Border Style", styles, border_editable),
    };
    // The result can be dropped because nothing of the item is touched afterwards, even if an
    // entry took it off the canvas.
    run_context_menu(entries, event->screenPos());
}

// The setters below make their change through here, so that it runs as one named canvas edit,
// announces the new layout and repaints. The change is captured by reference, so run_canvas_edit
// has to call the lambda before it returns.
void GuiComment::_restyle(const std::string& action_name, const std::function<void()>& change)
{
    run_canvas_edit(host(), document(), action_name, [this, &change] {
        change();
        emit gui_circuit()->layout_changed();
        update();
    });
}

void GuiComment::set_font_size(int size)
{
    _restyle("Change Text Size", [this, size] {
        // The text's rectangle and so the item's extent change with the size.
        prepareGeometryChange();
        _font_size = size;
    });
}

void GuiComment::set_paint_bg(bool paint_bg)
{
    _restyle("Change Background Painting", [this, paint_bg] { _paint_bg = paint_bg; });
}

void GuiComment::set_border(bool border)
{
    _restyle("Show/Hide Border", [this, border] {
        _border = border;
        // A box of exactly 10 by 10 at the origin is treated as not yet sized and is fitted to the
        // text when the border is switched on. Any other box is kept, so hiding and showing the
        // border does not lose its size.
        if (border && _box == QRectF(0, 0, 10, 10))
            _set_box(text_rect());
    });
}

void GuiComment::set_border_thick(int width)
{
    _restyle("Change Border Thickness", [this, width] { _border_thick = width; });
}

void GuiComment::set_border_style(int style)
{
    _restyle("Change Border Style", [this, style] { _border_style = style; });
}

// Returns an invalid colour when the dialog is not accepted, which _choose_colour takes as no
// choice.
QColor GuiComment::_ask_colour(const QColor& current, const QString& title)
{
    QColorDialog dialog(current);
    dialog.setWindowTitle(title);
    if (run_modal_dialog(dialog) != QDialog::Accepted)
        return QColor();
    return dialog.selectedColor();
}

// The colour parameter refers to the member to be changed. The question comes before _restyle, so
// a cancelled dialog starts no edit.
void GuiComment::_choose_colour(QColor& colour, const QString& title, const std::string& action_name)
{
    const QColor chosen = _ask_colour(colour, title);
    if (!chosen.isValid())
        return;
    _restyle(action_name, [&colour, &chosen] { colour = chosen; });
}

void GuiComment::choose_text_colour()
{
    _choose_colour(_text_colour, QString(), "Change Text Colour");
}

void GuiComment::choose_background_colour()
{
    _choose_colour(_background_colour, QStringLiteral("Select Colour"), "Change Background Colour");
}

void GuiComment::choose_border_colour()
{
    _choose_colour(_border_colour, QString(), "Change Border Colour");
}
