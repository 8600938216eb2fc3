#pragma once

#include <QLayout>
#include <QList>

class QBoxLayout;

// A row of widget groups that goes on in a further line where the room is
// too narrow for all of them, so that a window holding it can be narrower
// than the whole row. Each line is spread over the full width, as a row with
// stretching gaps between its groups is.
//
// Its height follows the width it was last given, as its size hints: a
// height for width would be taken by a scroll area around it as a minimum,
// and would give the whole window's preferred height.
class WrappingRow : public QLayout {
public:
    explicit WrappingRow(QWidget* parent = nullptr);
    ~WrappingRow() override;

    // Puts a wrapping row in place of `row`, a horizontal row of widgets
    // whose spacers part it into groups; the widgets of a group stay
    // together on one line. The widgets, their names and connections are
    // kept; `row` is deleted.
    static WrappingRow* replace(QBoxLayout* row);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` when `apply`; gives the height needed.
    int _arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> _items;
    // The height the last width needed; none before the first layout.
    int _height = -1;
};
