#include "drawtoolsfixture.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using fixture::DrawingWidget;
using fixture::Layer;
using fixture::SameMap;
using qx2::Map;
using qx2::Tile;

namespace {

QImage Shown(QX2EditorWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The same map drawn whole by a view that never saw it change.
QImage WholeRedraw(QX2EditorWidget& view, int paintFlags)
{
    Map* copy = new Map;
    copy->copyFrom(view.map);
    QX2EditorWidget fresh;
    fresh.setTileset(view.currentTileset());
    fresh.setMap(copy);
    copy->unref();
    fresh.setPaintFlag(paintFlags);
    return Shown(fresh);
}

using Steps = std::function<void(DrawingWidget&)>;

Tile Wall()
{
    return Layer(Tile::Wall);
}

}

Q_DECLARE_METATYPE(Steps)

class TestEditStepRedraw : public QObject {
    Q_OBJECT

private slots:
    void sameAsAWholeRedraw_data();
    void sameAsAWholeRedraw();
    void previewRestoresWhatItChanged_data();
    void previewRestoresWhatItChanged();
    void previewGivesBackAClueAndItsText();
};

void TestEditStepRedraw::sameAsAWholeRedraw_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("paintFlags");

    const Steps stroke = [](DrawingWidget& d) {
        d.widget.setLeftTile(Layer(Tile::RedKey, Layer(Tile::Ice)));
        d.drag({ QPoint(1, 1), QPoint(2, 1), QPoint(2, 2), QPoint(7, 5) });
    };
    // A main-window edit changes cells without telling the view which.
    const Steps windowEdit = [](DrawingWidget& d) {
        d.widget.beginEdit(TesslarHistory::EditTiles);
        d.cell(0, 0) = Wall();
        d.cell(9, 7) = Layer(Tile::Ship, Layer(Tile::Water), Tile::South);
        d.widget.endEdit();
    };
    const Steps undo = [](DrawingWidget& d) { d.widget.undo(); };
    const Steps redo = [](DrawingWidget& d) { d.widget.redo(); };

    QTest::newRow("end of a stroke") << stroke << 0;
    QTest::newRow("end of a window edit") << windowEdit << 0;
    QTest::newRow("window edit inside a stroke")
        << Steps([=](DrawingWidget& d) {
               d.press(QPoint(1, 1));
               windowEdit(d);
               d.move(QPoint(2, 1));
               d.release(QPoint(2, 1));
           })
        << 0;
    QTest::newRow("undo of a stroke") << Steps([=](DrawingWidget& d) { stroke(d); undo(d); }) << 0;
    QTest::newRow("redo of a stroke")
        << Steps([=](DrawingWidget& d) { stroke(d); undo(d); Shown(d.widget); redo(d); }) << 0;
    QTest::newRow("undo of two steps")
        << Steps([=](DrawingWidget& d) { windowEdit(d); stroke(d); undo(d); Shown(d.widget); undo(d); }) << 0;
    QTest::newRow("undo of a resize")
        << Steps([](DrawingWidget& d) { d.widget.resizeMap(QSize(4, 3)); Shown(d.widget); d.widget.undo(); }) << 0;
    QTest::newRow("undo with monster paths")
        << Steps([=](DrawingWidget& d) {
               d.cell(4, 4) = Layer(Tile::BouncyBall, Layer(Tile::Floor), Tile::East);
               windowEdit(d);
               undo(d);
           })
        << int(QX2EditorWidget::ShowMonsterPaths);
}

void TestEditStepRedraw::sameAsAWholeRedraw()
{
    QFETCH(Steps, steps);
    QFETCH(int, paintFlags);
    DrawingWidget d;
    d.cell(3, 3) = Layer(Tile::Walker, Layer(Tile::Ice), Tile::West);
    d.widget.setPaintFlag(paintFlags);
    Shown(d.widget);
    steps(d);
    QVERIFY(Shown(d.widget) == WholeRedraw(d.widget, paintFlags));
}

void TestEditStepRedraw::previewRestoresWhatItChanged_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("line") << int(QX2EditorWidget::DrawLine);
    QTest::newRow("rectangle") << int(QX2EditorWidget::DrawRect);
    QTest::newRow("filled rectangle") << int(QX2EditorWidget::DrawFill);
}

void TestEditStepRedraw::previewRestoresWhatItChanged()
{
    QFETCH(int, mode);
    DrawingWidget d;
    d.cell(5, 2) = Layer(Tile::RedKey, Layer(Tile::Water));
    d.widget.setDrawMode(QX2EditorWidget::DrawMode(mode));
    d.widget.setLeftTile(Wall());
    Map start;
    start.copyFrom(d.widget.map);

    // The last shape alone stays; each one before it is taken back.
    d.press(QPoint(1, 1));
    d.move(QPoint(8, 6));
    Shown(d.widget);
    d.move(QPoint(6, 2));
    d.move(QPoint(3, 4));
    d.release(QPoint(3, 4));
    QVERIFY(Shown(d.widget) == WholeRedraw(d.widget, 0));

    DrawingWidget expected;
    expected.widget.map->copyFrom(&start);
    expected.widget.setDrawMode(QX2EditorWidget::DrawMode(mode));
    expected.widget.setLeftTile(Wall());
    expected.drag({ QPoint(1, 1), QPoint(3, 4) });
    QVERIFY(SameMap(*d.widget.map, *expected.widget.map));

    d.widget.undo();
    QVERIFY(SameMap(*d.widget.map, start));
}

void TestEditStepRedraw::previewGivesBackAClueAndItsText()
{
    // The notes follow the clue tiles as the main window keeps them.
    DrawingWidget d;
    d.cell(4, 1) = Layer(Tile::Clue);
    d.widget.map->setClueForTile(4, 1, "behind the wall");
    QObject::connect(&d.widget, &QX2EditorWidget::clueAdded, [&](int x, int y) { d.widget.map->insertClue(x, y); });
    QObject::connect(&d.widget, &QX2EditorWidget::clueDeleted, [&](int x, int y) { d.widget.map->deleteClue(x, y); });
    const std::string note = d.widget.map->note;
    const std::string text = d.widget.map->clueForTile(4, 1);
    QVERIFY(!text.empty());

    d.widget.setDrawMode(QX2EditorWidget::DrawLine);
    d.widget.setLeftTile(Wall());
    d.press(QPoint(1, 1));
    d.move(QPoint(6, 1));
    QCOMPARE(int(d.cell(4, 1).type), int(Tile::Wall));
    d.move(QPoint(1, 5));
    d.release(QPoint(1, 5));
    QCOMPARE(int(d.cell(4, 1).type), int(Tile::Clue));
    QCOMPARE(QString::fromStdString(d.widget.map->note), QString::fromStdString(note));
    QCOMPARE(d.widget.map->clueForTile(4, 1), text);
}

QTEST_MAIN(TestEditStepRedraw)
#include "tst_editstepredraw.moc"
