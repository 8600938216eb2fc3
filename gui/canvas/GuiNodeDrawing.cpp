// The look of a component box: fill by state, frame, shadow, grip, name row,
// tool tip and the datasheet link of its type name.
#include "canvas/GuiNode.h"

#include "Components/Component.h"
#include "Error.h"
#include "document/LaidOutCircuit.h"
#include "common/ToolPaths.h"
#include "common/UrlOpener.h"
#include "canvas/CachedText.h"
#include "canvas/DetailLevel.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QMenu>
#include <QPainter>
#include <QUrl>

#include <map>
#include <utility>

namespace {

// What a type's datasheet folder holds is asked on every paint of its boxes.
struct Datasheets {
    // Where the type's datasheets lie, or empty when the search found nothing.
    QString path;
    // True just when path is a folder with at least one entry; a plain file under the type's name
    // fills path and leaves this false.
    bool any = false;
};

// Answers are keyed by type name and shared by all boxes of that type. A type without a datasheet
// gets an entry too, so the disk is not searched for it again; files added later show only after
// forget_datasheets() has emptied the map.
std::map<std::string, Datasheets>& datasheet_cache()
{
    static std::map<std::string, Datasheets> cache;
    return cache;
}

// A type name that could name something outside the datasheet folder.
bool leaves_folder(const std::string& type_name)
{
    return type_name.empty() || type_name.find('/') != std::string::npos
           || type_name.find('\\') != std::string::npos || type_name.find("..") != std::string::npos;
}

// Looks one level below the datasheet folder: for a type X a match is folder/sub/X. The first hit
// wins, and since the listing is unsorted, nothing fixes which of two subfolders holding X is
// taken. A name that leaves the folder, an Error from the directory lookup or no hit gives an
// empty path.
QString find_datasheet_path(const std::string& type_name)
{
    if (leaves_folder(type_name))
        return {};
    std::string folder;
    try {
        folder = get_datasheet_directory();
    } catch (const Error&) {
        return {};
    }
    const QDir directory(QString::fromStdString(folder));
    const QString name = QString::fromStdString(type_name);
    for (const QFileInfo& entry : directory.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort)) {
        // Plain files are listed as well, but nothing exists below a file, so they drop out at the
        // next test.
        const QString candidate = QDir(entry.filePath()).filePath(name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

// The reference points into the map. It stays valid while other types are added, and ends when
// forget_datasheets() clears the map.
const Datasheets& find_datasheets(const std::string& type_name)
{
    auto& cache = datasheet_cache();
    const auto found = cache.find(type_name);
    if (found != cache.end())
        return found->second;
    Datasheets made{find_datasheet_path(type_name)};
    // Counts by the same filter as the listing in _show_datasheet_menu(), so true means the menu
    // had something to show when the folder was read.
    made.any = !made.path.isEmpty() && QFileInfo(made.path).isDir() && !QDir(made.path).isEmpty();
    return cache[type_name] = std::move(made);
}

// The tool tip is rich text; without this a name or value holding an angle bracket would be read
// as a tag.
QString escaped(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

}

void GuiNode::forget_datasheets()
{
    datasheet_cache().clear();
}

QString GuiNode::datasheet_path() const
{
    return find_datasheets(type_name()).path;
}

bool GuiNode::has_datasheet() const
{
    return find_datasheets(type_name()).any;
}

// Lists the folder afresh, since the cached answer may be older than its contents; an emptied
// folder shows nothing. A single entry opens at once, several are offered in a menu.
void GuiNode::_show_datasheet_menu(const QPoint& screen_point)
{
    const QFileInfoList entries = QDir(datasheet_path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                                       QDir::NoSort);
    if (entries.isEmpty())
        return;
    QString chosen = entries.front().filePath();
    if (entries.size() > 1) {
        QMenu menu;
        for (const QFileInfo& entry : entries)
            menu.addAction(entry.fileName())->setData(entry.filePath());
        // exec() blocks until the user picks or dismisses; a dismissed menu returns null and
        // nothing opens.
        QAction* action = menu.exec(screen_point);
        if (!action)
            return;
        chosen = action->data().toString();
    }
    open_url(QUrl::fromLocalFile(chosen));
}

// Selection wins over hovering. An open menu keeps the hover fill, so the box it belongs to stays
// marked after the mouse has moved onto the menu.
void GuiNode::set_fill_brush(QPainter* painter) const
{
    static const QBrush plain(QColor("#F0F0F0")), selected(QColor("#90EE90")), hovered(QColor("#ADD8E6"));
    if (is_selected())
        painter->setBrush(selected);
    else if (_hovered || is_menu_open())
        painter->setBrush(hovered);
    else
        painter->setBrush(plain);
}

void GuiNode::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    _paint_box(painter);
    _paint_name_row(painter);
}

// A 10 by 10 corner in item coordinates: with the box's right edge at 100 and bottom at 60 it
// starts at (90, 50). There is no outer limit, so points past the corner count too.
bool GuiNode::on_resize_grip(const QPointF& point) const
{
    return point.x() >= _box.right() - 10 && point.y() >= _box.bottom() - 10;
}

// The right half of the name row, in item coordinates; a box 100 wide gives x 50 and width 47.
// mousePressEvent() uses it to tell a click on the datasheet link from a click on the box.
QRect GuiNode::type_name_area() const
{
    const int w = _box.right() - _box.left();
    return QRect((w + 1) / 2, 2, (w + 1) / 2 - 3, _name_row_height + 2);
}

void GuiNode::_paint_box(QPainter* painter)
{
    set_fill_brush(painter);
    const double x1 = _box.left();
    const double y1 = _box.top();
    const double w = _box.right() - _box.left();
    const double h = _box.bottom() - _box.top();
    // For a box from (0, 0) to (100, 60), r0 runs from (-1, -1) to (100, 62) and r1 from (0, 0) to
    // (99, 61). r0 also anchors the shadow and r2 the grip.
    const QRectF r0(x1 - 1, y1 - 1, w + 1, h + 3);
    const QRectF r1(x1, y1, w - 1, h + 1);
    const QRectF r2(x1 + 1, y1 + 1, w - 3, h - 1);

    painter->setPen(QPen(Qt::black, 1));
    painter->drawRect(r0);
    // Zoomed out, the inner outline and the grip lie within a device pixel
    // of the frame; the shadow still marks the box's lower right edges.
    const bool coarse = detail_level::is_coarse(painter);
    if (!coarse)
        painter->drawRect(r2);
    static const QColor plain_frame("#808080"), selected_frame("#FF0000"), resize_frame("#0000FF");
    // Drag mode 1 is a resize and 2 a move, but the selection colour goes before both. The gray
    // branch is a temporary, so the whole expression yields a copy, which the reference keeps
    // alive to the end of the method.
    const QColor& frame = is_selected()     ? selected_frame
                          : _drag_mode == 1 ? resize_frame
                          : _drag_mode == 2 ? QColor(Qt::gray)
                                            : plain_frame;
    painter->setPen(QPen(frame, 1));
    painter->drawRect(r1);

    // Shadow and grip go to the painter in one call each: a canvas of
    // thousands of boxes pays for every call.
    QLine shadow[4];
    // Pass i fills slots 2i-2 and 2i-1 with a vertical and a horizontal line, i pixels outside r0
    // and starting i pixels in. With r0 ending at x 100 the vertical lines stand at 101 and 102.
    for (int i = 1; i <= 2; ++i) {
        const int right = static_cast<int>(r0.x() + r0.width() + i);
        const int bottom = static_cast<int>(r0.y() + r0.height() + i);
        shadow[2 * i - 2] = QLine(right, static_cast<int>(r0.y() + i), right, bottom);
        shadow[2 * i - 1] = QLine(static_cast<int>(r0.x() + i), bottom, right, bottom);
    }
    painter->setPen(QPen(Qt::gray, 1));
    painter->drawLines(shadow, 4);
    if (coarse)
        return;

    QPointF grip[14];
    int dots = 0;
    // Dots two pixels apart, counted from r2's lower right corner. The limit i + j <= 4 cuts off
    // the far corner: 4 + 4 + 3 + 2 = 13 dots, which fit the array of 14.
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3 && i + j <= 4; ++j)
            grip[dots++] = QPointF(r2.x() + r2.width() - 2 * i, r2.y() + r2.height() - 2 * j);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawPoints(grip, dots);
}

// Runs after _paint_box(), whose fill would otherwise cover the row. Pen and font carry over from
// one text to the next, so the linked type name, which changes both, comes last.
void GuiNode::_paint_name_row(QPainter* painter)
{
    const int w = _box.right() - _box.left();
    const QRect row(QPoint(1, 1), QPoint(w - 3, _name_row_height + 3));
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(row);
    painter->fillRect(row, QColor("#E0E0E0"));

    const QFont font = scene() ? scene()->font() : painter->font();
    painter->setFont(font);
    cached_text::draw(painter, QPoint(5, _name_row_height), QString::fromStdString(instance_name()));

    const QString file = file_line();
    if (!file.isEmpty()) {
        const int t = cached_text::bounding_rect(font, file).width();
        // Centres the text, two pixels to the left: with the box at 0, w 100 and a text 40 wide it
        // starts at 50 - 20 - 2 = 28.
        cached_text::draw(painter, QPoint(_box.left() + (w + 1) / 2 - t / 2 - 2, 2 * _name_row_height + 2), file);
    }

    if (has_datasheet()) {
        // A copy of the painter's font, so the underline reaches the type name alone.
        QFont font = painter->font();
        font.setUnderline(true);
        painter->setFont(font);
        painter->setPen(Qt::blue);
    }
    const QString type = QString::fromStdString(type_name());
    // Measured with the font just set, because the text is aligned right: w 100 and a width of 30
    // put its start at 66 and its end at 96, inside the row.
    const int t = cached_text::bounding_rect(painter->font(), type, painter->device()).width();
    cached_text::draw(painter, QPoint(w + 1 - t - 5, _name_row_height), type);
}

// The file name of a circuit that is not local to its parent, with "*" for unsaved changes and "
// &" for read-only, as in "adder.ctc* &". Other nodes give an empty string, and the name row then
// skips the line.
QString GuiNode::file_line() const
{
    LaidOutCircuit* circuit = as_laid_out_circuit();
    if (!circuit || _is_local_sub_circuit(*circuit))
        return {};
    QString file = QFileInfo(QString::fromStdString(circuit->get_file_path())).fileName();
    if (circuit->has_unsaved_changes())
        file += "*";
    if (circuit->is_read_only())
        file += " &";
    return file;
}

// Remembers the last is_local_subcircuit() answer, as file_line() asks on each paint. The type
// name, the presence of a parent and the external flag are its key; a change in one of them asks
// the circuit again.
bool GuiNode::_is_local_sub_circuit(const LaidOutCircuit& circuit) const
{
    const bool has_parent = circuit.get_parent() != nullptr;
    const bool external = circuit.is_external_subcircuit();
    if (!_local_answer || _local_answer->type != type_name() || _local_answer->has_parent != has_parent
        || _local_answer->external != external)
        _local_answer = LocalAnswer{type_name(), has_parent, external, circuit.is_local_subcircuit()};
    return _local_answer->local;
}

void GuiNode::update_tool_tip()
{
    // The italic span opened after "Sort:" is closed in each branch below, so a new branch has to
    // close it as well.
    QString tip = "Instance name: <i>" + escaped(instance_name()) + "</i><br>Type name: <i>" + escaped(type_name())
                  + "</i><br>Sort: <i>";
    if (LaidOutCircuit* circuit = as_laid_out_circuit()) {
        tip += QString("Circuit</i><br>Read only: <i>") + (circuit->is_read_only() ? "Yes" : "No") + "</i>";
        if (circuit->is_inside_external_definition())
            tip += "<br>Imported from: <i>" + escaped(circuit->get_file_path()) + "</i><br>Modified: <i>"
                   + (circuit->has_unsaved_changes() ? "Yes" : "No") + "</i>";
    } else {
        tip += "Component</i>";
    }
    tip += "<br>";
    for (const auto& [key, value] : _component->get_parameters().map())
        tip += "<br>" + escaped(key) + ":<i> " + escaped(value) + "</i>";
    tip += "<br>" + escaped(_component->get_extra_description());
    setToolTip(tip);
}
