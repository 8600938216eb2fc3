#include "Support/TestMain.h"
#include "canvas/TopmostItemFinder.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QtTest>

namespace {

// Every point of a grid over the scene (edges of the items included) gets
// the same item from the finder as from the scene itself.
void expect_scene_answers(QGraphicsScene& scene, TopmostItemFinder& finder)
{
    for (int x = -20; x <= 220; x += 5) {
        for (int y = -20; y <= 220; y += 5) {
            const QPointF point(x, y);
            QGraphicsItem* expected = scene.itemAt(point, QTransform());
            QGraphicsItem* found = finder.item_at(point);
            QVERIFY2(found == expected, qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
        }
    }
}

} // namespace

class TopmostItemFinderTest : public QObject {
    Q_OBJECT

private slots:
    // Stacking by height, by order of adding at one height, children over
    // and behind their parent, shapes narrower than their bounds, lines along
    // an axis and hidden items; then items added, deleted or hidden between
    // two look-ups.
    void answers_as_the_scene_does()
    {
        QGraphicsScene scene;
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        TopmostItemFinder finder(&scene);
        QVERIFY(finder.item_at(QPointF(0, 0)) == nullptr);

        scene.addRect(-10, -10, 220, 220)->setZValue(-1);
        QGraphicsRectItem* box = scene.addRect(0, 0, 100, 100);
        scene.addEllipse(50, 50, 100, 100);
        auto* over = new QGraphicsRectItem(20, 20, 30, 30, box);
        auto* behind = new QGraphicsRectItem(60, -15, 30, 30, box);
        behind->setFlag(QGraphicsItem::ItemStacksBehindParent);
        QGraphicsLineItem* wire = scene.addLine(0, 120, 200, 120, QPen(Qt::NoPen));
        wire->setZValue(5);
        QGraphicsRectItem* lifted = scene.addRect(130, 0, 40, 40);
        lifted->setZValue(3);
        auto* lifted_child = new QGraphicsRectItem(150, 20, 40, 40, lifted);
        lifted_child->setPos(-5, 5);
        scene.addRect(0, 0, 200, 200)->hide();
        expect_scene_answers(scene, finder);

        delete over;
        QGraphicsRectItem* late = scene.addRect(80, 80, 60, 60);
        late->setZValue(-0.5);
        scene.addEllipse(100, 0, 50, 150)->setZValue(4);
        expect_scene_answers(scene, finder);
        late->hide();
        expect_scene_answers(scene, finder);

        finder.forget();
        delete box;
        expect_scene_answers(scene, finder);
    }
};

TAVRION_GUI_TEST_MAIN(TopmostItemFinderTest)
#include "TopmostItemFinderTest.moc"
