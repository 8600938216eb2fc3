#pragma once

#include <QAbstractItemView>
#include <QModelIndex>
#include <QtTest>

// A double click on a table cell as a user's comes: a click, then the second
// press, then the release. The cell is scrolled into sight first.
inline void double_click_cell(QAbstractItemView& view, const QModelIndex& cell)
{
    view.scrollTo(cell);
    const QPoint at = view.visualRect(cell).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}
