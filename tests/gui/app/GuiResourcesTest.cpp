/*
 * Checks that init_gui_resources() makes the icon reachable by its resource path, as a file and as
 * a pixmap that can be drawn.
 */
#include "Support/TestMain.h"
#include "app/GuiResources.h"

#include <QIcon>
#include <QtTest>

class GuiResourcesTest : public QObject {
    Q_OBJECT
private slots:
    void icons_are_reachable_under_their_prefix()
    {
        init_gui_resources();
        QIcon icon(":/default/Icons/tavrion.svg");
        QVERIFY(QFile::exists(":/default/Icons/tavrion.svg"));
        QVERIFY(!icon.pixmap(32, 32).isNull());
    }
};

TAVRION_GUI_TEST_MAIN(GuiResourcesTest)
#include "GuiResourcesTest.moc"
