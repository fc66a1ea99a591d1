/*
 * Checks what the map editor widget tells about the cell under the mouse: the status text it
 * emits, its tooltip and the red outlines on linked cells. A test builds a small map in a
 * Described, sends a mouse move through describe, then reads the outcome from the mouseInfo
 * signal, tip or hilights. The data functions state the linking rules as cells with their expected
 * results. The last test moves over several cells of one widget instead, to see that the old
 * description goes away.
 */
#include "editorwidgetfixture.h"
#include "qx2editorwidget.h"
#include "tilestack.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>

using fixture::FloorMap;
using qx2::Map;
using qx2::Tile;

namespace {

// Pixels per cell, both in the tileset and in the arithmetic of describe and hilights, which
// relies on the widget drawing cells at this size.
constexpr int TileSize = 8;
// Has to equal the outline colour the widget paints, since hilights compares pixels exactly.
const QRgb HilightColour = qRgb(255, 0, 0);

// One cell to replace on a map of floors, with its whole stack. It travels through test data
// columns, so it must stay default-constructible and copyable.
struct Put {
    int x = 0;
    int y = 0;
    Tile stack;
};
using Cells = QVector<Put>;

Put At(int x, int y, std::initializer_list<Layer> layers)
{
    return Put { x, y, Stack(layers) };
}

// A widget showing a map of plain floors with the given cells replaced, and the means to hover
// over it and read the result.
struct Described {
    Described(int width, int height, const Cells& cells, const std::string& note = std::string(),
              const std::string& clue = std::string())
        : tileset(fixture::IndexCodedTileset(TileSize))
    {
        Map* map = FloorMap(width, height);
        for (const Put& put : cells)
            map->mapData.tileAt(put.x, put.y) = put.stack;
        map->note = note;
        map->clue = clue;
        widget.setTileset(tileset.get());
        widget.setMap(map);
        // Gives up the reference that came with FloorMap. The map lives on through the widget,
        // whose map pointer the methods below still read.
        map->unref();
    }

    // The mouse moves over the cell without a button.
    void describe(int x, int y)
    {
        // The middle of the cell: (4, 7) becomes pixel (36, 60), well away from the neighbouring
        // cells.
        const QPointF pos((x + 0.5) * TileSize, (y + 0.5) * TileSize);
        QMouseEvent event(QEvent::MouseMove, pos, widget.mapToGlobal(pos.toPoint()), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        // Delivers the event before returning, so the tooltip and outlines can be read at once,
        // without showing the widget or running an event loop.
        QApplication::sendEvent(&widget, &event);
    }

    // The cells outlined in red, in reading order.
    QList<QPoint> hilights()
    {
        QImage image(widget.size(), QImage::Format_RGB32);
        {
            QPainter painter(&image);
            widget.renderTo(painter);
        }
        QList<QPoint> outlined;
        for (int y = 0; y < widget.map->mapData.height; ++y) {
            for (int x = 0; x < widget.map->mapData.width; ++x) {
                // Looks at one pixel on the left edge and one on the top edge; for cell (5, 0)
                // these are (40, 3) and (43, 0). The offset of 3 matters: the tileset codes the
                // place inside a graphic in green and blue, so its own pixels there carry a 3 and
                // cannot pass for pure red, while the corner pixel of graphic 255 would.
                if (image.pixel(x * TileSize, y * TileSize + 3) == HilightColour
                    && image.pixel(x * TileSize + 3, y * TileSize) == HilightColour)
                    outlined.append(QPoint(x, y));
            }
        }
        return outlined;
    }

    // The tooltip as Qt shows it.
    QString tip() const
    {
        QTextDocument shown;
        // Reading the tooltip as HTML turns escaped characters back into text, while markup left
        // unescaped would vanish from the result and fail the comparison.
        shown.setHtml(widget.toolTip());
        return widget.toolTip().isEmpty() ? QString() : shown.toPlainText();
    }

    // Declared before the widget, and so destroyed after it, because the widget is given only a
    // plain pointer to the tileset.
    std::unique_ptr<QX2ETileset> tileset;
    QX2EditorWidget widget;
};

// Takes the expected names from the tileset itself, so the tests check which layers are listed and
// in what order, not the wording of the names.
QString Name(const Tile& tile)
{
    return QX2ETileset::getName(&tile);
}

}

// Declaring Put is enough for Cells as well: Qt registers a QVector of a declared type by itself.
// Both declarations must stand outside any namespace and before the columns that use them.
Q_DECLARE_METATYPE(Put)
Q_DECLARE_METATYPE(qx2::Tile)

class TestCellStatus : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs each test with the slot of the same name ending in _data and runs it once per
    // row; a test without such a slot runs once.
    void statusText_data();
    void statusText();
    void linkedCells_data();
    void linkedCells();
    void clueText_data();
    void clueText();
    void nextCellReplacesTheDescription();
};

void TestCellStatus::statusText_data()
{
    QTest::addColumn<Tile>("stack");
    QTest::addColumn<QStringList>("names");

    const Tile ship = Stack({ { Tile::Ship, Tile::North }, { Tile::Ice } });
    QTest::newRow("ship on ice") << ship << QStringList { Name(ship), Name(*ship.lower) };
    // A floor under something else is left out of the names, though the lone floor in the next row
    // is named, being the top layer.
    const Tile onFloor = Stack({ { Tile::Ship, Tile::North }, { Tile::Floor } });
    QTest::newRow("ship on floor") << onFloor << QStringList { Name(onFloor) };
    const Tile floor = Stack({ { Tile::Floor } });
    QTest::newRow("lone floor") << floor << QStringList { Name(floor) };
    const Tile water = Stack({ { Tile::Water } });
    QTest::newRow("lone terrain") << water << QStringList { Name(water) };
    const Tile three = Stack({ { Tile::Ant, Tile::West }, { Tile::RedKey }, { Tile::Fire } });
    QTest::newRow("three layers")
        << three << QStringList { Name(three), Name(*three.lower), Name(*three.lower->lower) };
    // The tunnel is only a modifier on the floor, so the lower layer is still left out.
    const Tile tunnel = Stack({ { Tile::DirtBlock }, { Tile::Floor, 0, 0, Tile::TunnelE } });
    QTest::newRow("floor with a tunnel is still a floor") << tunnel << QStringList { Name(tunnel) };
}

void TestCellStatus::statusText()
{
    QFETCH(Tile, stack);
    QFETCH(QStringList, names);

    // Column 4 and row 7 on a 6 x 9 map: with x and y swapped the cell would lie outside the map.
    Described view(6, 9, { Put { 4, 7, stack } });
    QSignalSpy info(&view.widget, &QX2EditorWidget::mouseInfo);
    view.describe(4, 7);
    // One move must give exactly one signal, with the position first and then the names from the
    // top layer down.
    QCOMPARE(info.count(), 1);
    QCOMPARE(info[0][0].toString(), "(4, 7): " + names.join(" / "));
    QCOMPARE(info[0][1].toInt(), 0);
}

void TestCellStatus::linkedCells_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<QPoint>("hover");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QList<QPoint>>("hilights");

    // Most rows below share this size. With cells counted as y * 8 + x, (5, 0) is 5, (2, 3) is 26
    // and the last cell is 39. The red search from 26 runs forward to 39 and goes on at 0 until it
    // meets 5.
    const QSize map(8, 5);
    QTest::newRow("red teleport wraps forward")
        << map << Cells { At(5, 0, { { Tile::RedTeleport } }), At(2, 3, { { Tile::RedTeleport } }) }
        << QPoint(2, 3) << "Teleport to: (5, 0)" << QList<QPoint> { { 5, 0 } };
    // From cell 1 the red teleports ahead are 3 and 6, and the nearer one wins whatever the order
    // in which the cells are listed.
    QTest::newRow("red teleport takes the next one")
        << map
        << Cells { At(1, 0, { { Tile::RedTeleport } }), At(6, 0, { { Tile::RedTeleport } }),
                   At(3, 0, { { Tile::RedTeleport } }), At(4, 0, { { Tile::BlueTeleport } }) }
        << QPoint(1, 0) << "Teleport to: (3, 0)" << QList<QPoint> { { 3, 0 } };
    // A teleport does not link to itself or to another colour, so both the text and the outlines
    // stay empty.
    QTest::newRow("single red teleport")
        << map << Cells { At(2, 3, { { Tile::RedTeleport } }), At(4, 4, { { Tile::BlueTeleport } }) }
        << QPoint(2, 3) << QString() << QList<QPoint>();
    QTest::newRow("blue teleport wraps backward")
        << map << Cells { At(5, 0, { { Tile::BlueTeleport } }), At(2, 3, { { Tile::BlueTeleport } }) }
        << QPoint(5, 0) << "Teleport to: (2, 3)" << QList<QPoint> { { 2, 3 } };
    // Going backward from cell 19, the search passes blue at 18 and red at 17 before it reaches
    // yellow at 0.
    QTest::newRow("yellow teleport skips other colours")
        << map
        << Cells { At(0, 0, { { Tile::YellowTeleport } }), At(2, 2, { { Tile::BlueTeleport } }),
                   At(1, 2, { { Tile::RedTeleport } }), At(3, 2, { { Tile::YellowTeleport } }) }
        << QPoint(3, 2) << "Teleport to: (0, 0)" << QList<QPoint> { { 0, 0 } };
    // Both ends are covered, the hovered one by a block and the target by a ship, so the lower
    // layer has to be looked at in each.
    QTest::newRow("terrain under a block decides")
        << map
        << Cells { At(5, 0, { { Tile::Ship, Tile::East }, { Tile::RedTeleport } }),
                   At(2, 3, { { Tile::DirtBlock }, { Tile::RedTeleport } }) }
        << QPoint(2, 3) << "Teleport to: (5, 0)" << QList<QPoint> { { 5, 0 } };
    // Every other green teleport is outlined, the covered one too, but not the hovered cell
    // itself.
    QTest::newRow("green teleports light up without text")
        << map
        << Cells { At(4, 1, { { Tile::GreenTeleport } }), At(0, 0, { { Tile::GreenTeleport } }),
                   At(2, 3, { { Tile::Ant }, { Tile::GreenTeleport } }) }
        << QPoint(4, 1) << QString() << QList<QPoint> { { 0, 0 }, { 2, 3 } };

    // Buttons at 1 and 3, traps at 2 and 6, all in the top row. Button 3 links forward to trap 6.
    // Trap 6 walks back over button 3 and stops at trap 2, so button 1 is not listed; trap 2 finds
    // button 1, wraps past cell 0 and stops at trap 6.
    const Cells traps { At(1, 0, { { Tile::TrapButton } }), At(3, 0, { { Tile::TrapButton } }),
                        At(2, 0, { { Tile::Trap } }), At(6, 0, { { Tile::Trap } }) };
    QTest::newRow("trap button finds the next trap")
        << map << traps << QPoint(3, 0) << "Trap: (6, 0)" << QList<QPoint> { { 6, 0 } };
    QTest::newRow("trap button wraps to an open trap")
        << map << Cells { At(5, 2, { { Tile::TrapButton } }), At(1, 0, { { Tile::TrapOpen } }) }
        << QPoint(5, 2) << "Trap: (1, 0)" << QList<QPoint> { { 1, 0 } };
    QTest::newRow("trap button without a trap")
        << map << Cells { At(5, 2, { { Tile::TrapButton } }), At(1, 0, { { Tile::CloningMachine } }) }
        << QPoint(5, 2) << QString() << QList<QPoint>();
    QTest::newRow("trap lists the buttons after the previous trap")
        << map << traps << QPoint(6, 0) << "Button: (3, 0)" << QList<QPoint> { { 3, 0 } };
    QTest::newRow("backward walk wraps and stops at the last trap")
        << map << traps << QPoint(2, 0) << "Button: (1, 0)" << QList<QPoint> { { 1, 0 } };
    // The walk back from cell 11 meets buttons at 9 and 0, wraps to 39 and comes down to 21. The
    // clone button at 22 is passed over, being of another kind.
    QTest::newRow("single trap lists every button, nearest first")
        << map
        << Cells { At(3, 1, { { Tile::TrapOpen } }), At(1, 1, { { Tile::TrapButton } }),
                   At(0, 0, { { Tile::TrapButton } }), At(5, 2, { { Tile::TrapButton } }),
                   At(6, 2, { { Tile::CloneButton } }) }
        << QPoint(3, 1) << "Button: (1, 1)\nButton: (0, 0)\nButton: (5, 2)"
        << QList<QPoint> { { 1, 1 }, { 0, 0 }, { 5, 2 } };
    QTest::newRow("trap without buttons")
        << map << Cells { At(3, 1, { { Tile::Trap } }) } << QPoint(3, 1) << QString() << QList<QPoint>();

    // Both kinds of cloner count as a target and as a stop. Walking back from x = 6, the trap
    // button at 5 is ignored, the clone button at 4 is listed, and the other cloner at 2 ends the
    // walk before the button at 0.
    const Cells cloners { At(0, 1, { { Tile::CloneButton } }), At(2, 1, { { Tile::QX1CloningMachine } }),
                          At(4, 1, { { Tile::CloneButton } }), At(5, 1, { { Tile::TrapButton } }),
                          At(6, 1, { { Tile::CloningMachine, 0, 0, Tile::CloneArrowAny } }) };
    QTest::newRow("clone button finds the next cloner")
        << map << cloners << QPoint(4, 1) << "Cloner: (6, 1)" << QList<QPoint> { { 6, 1 } };
    QTest::newRow("clone button finds a first-release cloner")
        << map << cloners << QPoint(0, 1) << "Cloner: (2, 1)" << QList<QPoint> { { 2, 1 } };
    QTest::newRow("cloner lists its clone buttons")
        << map << cloners << QPoint(6, 1) << "Button: (4, 1)" << QList<QPoint> { { 4, 1 } };
    QTest::newRow("first-release cloner stops at the other kind")
        << map << cloners << QPoint(2, 1) << "Button: (0, 1)" << QList<QPoint> { { 0, 1 } };

    // The map edge cuts the area down to columns and rows 0 to 2. The track at (0, 1) has no
    // switch and is left out, while (3, 0) and (1, 3) lie one cell too far. The force floor counts
    // although a ship covers it.
    const Cells corner {
        At(0, 0, { { Tile::AreaControlButton } }),
        At(1, 0, { { Tile::TrainTrack, 0, 0, Tile::TrackEW | Tile::TrackSwitch } }),
        At(0, 1, { { Tile::TrainTrack, 0, 0, Tile::TrackEW } }),
        At(2, 2, { { Tile::Ship }, { Tile::ForceN } }),
        At(0, 2, { { Tile::FlameJetOn } }),
        At(3, 0, { { Tile::ToggleDoorOpen } }),
        At(1, 3, { { Tile::LogicDoorClosed } }),
    };
    QTest::newRow("area control in a corner sees 3 x 3 cells")
        << map << corner << QPoint(0, 0) << "(1, 0)\n(0, 2)\n(2, 2)"
        << QList<QPoint> { { 1, 0 }, { 0, 2 }, { 2, 2 } };
    // The area runs from 1 to 5 both ways, so the corners (1, 1) and (5, 5) belong to it and the
    // cells at x = 0 and y = 6 do not. The wall at (2, 4) is inside but is nothing the button
    // controls.
    const Cells middle {
        At(3, 3, { { Tile::AreaControlButton } }),
        At(1, 1, { { Tile::CloningMachine } }),
        At(5, 5, { { Tile::RevolvingDoorSE } }),
        At(0, 3, { { Tile::ToggleDoorClosed } }),
        At(3, 6, { { Tile::ForceW } }),
        At(4, 2, { { Tile::DirtBlock }, { Tile::TrainTrack, 0, 0, Tile::TrackSwitch } }),
        At(2, 4, { { Tile::Wall } }),
    };
    QTest::newRow("area control sees two cells each way")
        << QSize(7, 7) << middle << QPoint(3, 3) << "(1, 1)\n(4, 2)\n(5, 5)"
        << QList<QPoint> { { 1, 1 }, { 4, 2 }, { 5, 5 } };

    const QSize square(7, 7);
    const QPoint button(3, 3);
    const Put jetButton = At(3, 3, { { Tile::FlameJetButton } });
    // Both jets are two cells away, and east wins over north. With the next two rows this fixes
    // the order at equal distance: east, north, west, south.
    QTest::newRow("flame jet: rings start in the east")
        << square << Cells { jetButton, At(3, 1, { { Tile::FlameJetOff } }), At(5, 3, { { Tile::FlameJetOn } }) }
        << button << "Flame Jet: (5, 3)" << QList<QPoint> { { 5, 3 } };
    QTest::newRow("flame jet: north before west")
        << square << Cells { jetButton, At(2, 3, { { Tile::FlameJetOff } }), At(3, 2, { { Tile::FlameJetOff } }) }
        << button << "Flame Jet: (3, 2)" << QList<QPoint> { { 3, 2 } };
    QTest::newRow("flame jet: west before south")
        << square << Cells { jetButton, At(3, 4, { { Tile::FlameJetOff } }), At(2, 3, { { Tile::FlameJetOff } }) }
        << button << "Flame Jet: (2, 3)" << QList<QPoint> { { 2, 3 } };
    // Distance goes before direction: the jet one step off diagonally beats the one three cells to
    // the east.
    QTest::newRow("flame jet: nearer ring first")
        << square << Cells { jetButton, At(6, 3, { { Tile::FlameJetOn } }), At(2, 2, { { Tile::FlameJetOn } }) }
        << button << "Flame Jet: (2, 2)" << QList<QPoint> { { 2, 2 } };
    QTest::newRow("flame jet in the far corner")
        << QSize(4, 3) << Cells { At(0, 0, { { Tile::FlameJetButton } }), At(3, 2, { { Tile::FlameJetOn } }) }
        << QPoint(0, 0) << "Flame Jet: (3, 2)" << QList<QPoint> { { 3, 2 } };
    // The search has to go by the longer side of the map, since the jet is five rows away on a map
    // one column wide.
    QTest::newRow("flame jet at the end of a column")
        << QSize(1, 6) << Cells { At(0, 0, { { Tile::FlameJetButton } }), At(0, 5, { { Tile::FlameJetOff } }) }
        << QPoint(0, 0) << "Flame Jet: (0, 5)" << QList<QPoint> { { 0, 5 } };
    QTest::newRow("flame jet button without a jet")
        << QSize(5, 4) << Cells { At(4, 3, { { Tile::FlameJetButton } }) } << QPoint(4, 3) << QString()
        << QList<QPoint>();
    // There is no other cell to look at here, so the search must end at once with nothing found.
    QTest::newRow("flame jet button alone on a one-cell map")
        << QSize(1, 1) << Cells { At(0, 0, { { Tile::FlameJetButton } }) } << QPoint(0, 0) << QString()
        << QList<QPoint>();
    QTest::newRow("plain terrain")
        << map << Cells { At(1, 1, { { Tile::Wall } }), At(2, 1, { { Tile::RedTeleport } }) } << QPoint(1, 1)
        << QString() << QList<QPoint>();
}

void TestCellStatus::linkedCells()
{
    QFETCH(QSize, size);
    QFETCH(Cells, cells);
    QFETCH(QPoint, hover);
    QFETCH(QString, tip);
    QFETCH(QList<QPoint>, hilights);

    Described view(size.width(), size.height(), cells);
    view.describe(hover.x(), hover.y());
    QCOMPARE(view.tip(), tip);
    // The order of the linked cells shows in the tooltip.
    std::sort(hilights.begin(), hilights.end(),
              [](const QPoint& a, const QPoint& b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    // Compares the full list, so an outline too many fails as well as a missing one. hilights
    // scans row by row, which is why the expected cells were sorted: (1, 1), (0, 0), (5, 2)
    // becomes (0, 0), (1, 1), (5, 2).
    QCOMPARE(view.hilights(), hilights);
}

void TestCellStatus::clueText_data()
{
    QTest::addColumn<Tile>("stack");
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QByteArray>("clue");
    QTest::addColumn<QString>("tip");

    const Tile clue = Stack({ { Tile::Clue } });
    // Each [CLUE] line starts a section. The tile under test is the second clue, so it gets the
    // second section, without the blanks and line breaks around it.
    const QByteArray twoSections("[CLUE]\nfirst\n[CLUE]\n  Mind the gap.\n\n[CLUE]\n");
    QTest::newRow("trimmed at both ends") << clue << twoSections << QByteArray() << "Clue:\nMind the gap.";
    QTest::newRow("under a creature") << Stack({ { Tile::Ant, Tile::South }, { Tile::Clue } }) << twoSections
                                      << QByteArray() << "Clue:\nMind the gap.";
    QTest::newRow("markup stays text")
        << clue << QByteArray("[CLUE]\nfirst\n[CLUE]\n<b>bold</b> & <img src=\"x.png\">\n[CLUE]\n")
        << QByteArray() << "Clue:\n<b>bold</b> & <img src=\"x.png\">";
    // With no sections in the notes the text comes from the map's own clue, whose bytes are
    // Latin-1: 0xe9 has to appear as U+00E9.
    QTest::newRow("latin-1") << clue << QByteArray() << QByteArray("Caf\xe9 au lait\n")
                             << QString::fromUtf8("Clue:\nCaf\u00e9 au lait");
    // Without any text the tooltip is empty, with no bare "Clue:" heading.
    QTest::newRow("no text") << clue << QByteArray() << QByteArray() << QString();
    // Notes and map clue are both filled here, so only the kind of tile can keep the tooltip
    // empty.
    QTest::newRow("not a clue tile") << Stack({ { Tile::Wall } }) << twoSections << QByteArray("map clue")
                                     << QString();
}

void TestCellStatus::clueText()
{
    QFETCH(Tile, stack);
    QFETCH(QByteArray, note);
    QFETCH(QByteArray, clue);
    QFETCH(QString, tip);

    // The clue at (1, 1) is the second in reading order.
    Described view(4, 3, { At(3, 0, { { Tile::Clue } }), Put { 1, 1, stack } }, note.toStdString(),
                   clue.toStdString());
    view.describe(1, 1);
    QCOMPARE(view.tip(), tip);
    // Looks at the raw tooltip, before tip decodes it: markup from a clue must be escaped there,
    // or Qt would render it.
    QVERIFY(!view.widget.toolTip().contains("<b>"));
    QVERIFY(view.hilights().isEmpty());
}

void TestCellStatus::nextCellReplacesTheDescription()
{
    // One widget serves all three moves, so whatever a move fails to clear shows up in the next
    // check.
    Described view(6, 2, { At(0, 0, { { Tile::RedTeleport } }), At(5, 1, { { Tile::RedTeleport } }),
                           At(2, 0, { { Tile::Clue } }) },
                   std::string(), "hidden");
    view.describe(0, 0);
    QCOMPARE(view.hilights(), QList<QPoint> { QPoint(5, 1) });
    view.describe(2, 0);
    QCOMPARE(view.tip(), QString("Clue:\nhidden"));
    // The clue brings a tooltip but no links, so the outline left by the teleport has to
    // disappear.
    QVERIFY(view.hilights().isEmpty());
    // A plain floor has nothing to tell, so the clue's tooltip must go too.
    view.describe(3, 1);
    QVERIFY(view.widget.toolTip().isEmpty());
    QVERIFY(view.hilights().isEmpty());
}

// Supplies main with the QApplication that widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestCellStatus)
#include "tst_cellstatus.moc"
