#include "Support/TestMain.h"
#include "common/WrappingRow.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QtTest>

// A row of three button groups parted by spacers, as a form lays it out,
// turned into a wrapping row inside a column.
class WrappingRowTest : public QObject {
    Q_OBJECT

    struct Form {
        QWidget window;
        QVBoxLayout* column = new QVBoxLayout(&window);
        QPushButton* below = new QPushButton(QStringLiteral("Below"));
        QList<QPushButton*> buttons;
        WrappingRow* row = nullptr;

        Form()
        {
            auto* boxes = new QHBoxLayout;
            boxes->setObjectName(QStringLiteral("buttons_row"));
            for (const QString text : {"Edit...", "Add", "|", "Save As...", "Save", "Open...", "|", "Live"}) {
                if (text == QStringLiteral("|")) {
                    boxes->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding));
                    continue;
                }
                buttons << new QPushButton(text);
                buttons.back()->setObjectName(text);
                boxes->addWidget(buttons.back());
            }
            column->addLayout(boxes);
            column->addWidget(below);
            column->addStretch(1);
            row = WrappingRow::replace(boxes);
        }

        // The buttons' rows from top to bottom, each as its buttons' texts.
        QStringList lines_at(int width)
        {
            // Shown wide first: the row settles its height whenever its
            // width changes, also in a window already on the screen.
            window.resize(900, 300);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                return {};
            window.resize(width, 300);
            QTest::qWait(50);
            QMap<int, QStringList> lines;
            for (QPushButton* button : buttons)
                lines[button->mapTo(&window, QPoint()).y()] << button->text();
            QStringList texts;
            for (const QStringList& line : lines)
                texts << line.join(' ');
            return texts;
        }
    };

private slots:
    void the_groups_stay_whole_and_go_on_below_as_the_width_requires_data()
    {
        QTest::addColumn<int>("side_by_side");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("all three") << 3 << QStringList{"Edit... Add Save As... Save Open... Live"};
        QTest::newRow("two") << 2 << QStringList{"Edit... Add Save As... Save Open...", "Live"};
        QTest::newRow("one") << 1 << QStringList{"Edit... Add", "Save As... Save Open...", "Live"};
    }

    // The window is made just wide enough for so many of the groups side by
    // side; the widest group, the second, always fits.
    void the_groups_stay_whole_and_go_on_below_as_the_width_requires()
    {
        QFETCH(int, side_by_side);
        QFETCH(QStringList, lines);
        Form form;
        QCOMPARE(form.row->objectName(), QString("buttons_row"));
        const QList<QWidget*> groups{form.buttons[0]->parentWidget(), form.buttons[2]->parentWidget(),
                                     form.buttons[5]->parentWidget()};
        const QMargins margins = form.column->contentsMargins();
        int width = margins.left() + margins.right() + (side_by_side - 1) * form.row->spacing();
        for (int i = 0; i < side_by_side; ++i)
            width += groups[i]->sizeHint().width();
        QCOMPARE(form.lines_at(width), lines);
        for (QPushButton* button : form.buttons)
            QVERIFY2(button->mapTo(&form.window, QPoint(0, button->height())).y() <= form.below->y(),
                     qPrintable(button->text() + " lies over what follows the row"));
    }
};

TAVRION_GUI_TEST_MAIN(WrappingRowTest)

#include "WrappingRowTest.moc"
