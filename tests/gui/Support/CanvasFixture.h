#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <string>

class GuiCircuit;
class GuiComment;
class LaidOutCircuit;

// The canvas of a fresh untitled circuit, with undo snapshots in a private
// folder, and notes on it placed by a layout record. When the fixture goes,
// it closes what its row left open (close_what_the_row_left_open), and the
// canvas is cleared and the document renewed.
class CanvasFixture {
public:
    CanvasFixture();
    ~CanvasFixture();

    static GuiCircuit& canvas();
    static LaidOutCircuit& shown();
    // A note with the text at `pos` with the box `box` (item coordinates),
    // made inside an edit.
    GuiComment* add_note(QPointF pos, const QRectF& box, const std::string& text = "<Note>\n") const;
    // The number of edits made since the fixture began, and the name the
    // newest one was begun with.
    int edit_count() const;
    QString last_edit_name() const;

private:
    int _versions_at_start;
};
