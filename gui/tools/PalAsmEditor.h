#pragma once

#include <QPlainTextEdit>

class LineNumberArea;

// The plain-text field of a logic program's source: a gutter of line numbers
// on its left and a light band on the line that holds the cursor.
//
// The source begins on line 3 of the program text (after the device line and
// the name line), so the gutter counts from 3: its numbers are the ones the
// compiler puts in its messages.
//
// "#" and the double quote cannot be typed: the circuit file carries the
// program inside double quotes and takes "#" for the start of a comment.
// Pasted and loaded text is taken as it is; applying the program reports
// what the file cannot carry.
class PalAsmEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int first_line_number = 3;

    explicit PalAsmEditor(QWidget* parent = nullptr);

    // Room for the digits of the last line's number, plus 3 pixels.
    int line_number_area_width() const;
    void line_number_area_paint_event(QPaintEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void update_line_number_area_width(int newBlockCount);
    void update_line_number_area(const QRect& rect, int dy);
    // Read-only text has no band; it goes with the next cursor move.
    void highlight_current_line();

protected:
    // The gutter keeps to the left edge of the contents, full height.
    void resizeEvent(QResizeEvent* e) override;

private:
    LineNumberArea* _line_number_area;
};
