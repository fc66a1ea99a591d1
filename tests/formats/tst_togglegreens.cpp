/*
 * Checks that qx2::ToggleGreens swaps toggle bombs with toggle quibs and closed toggle doors with
 * open ones, and leaves other tiles as they are. Stacks are compared as the text Describe()
 * builds, so the type, direction, flags and modifier of each visited layer count. The data-driven
 * test covers single cells; the others cover a grid toggled twice, a map without tiles, a layer
 * the walk does not reach and a cell without a lower layer.
 */
#include "map.h"
#include "tilestack.h"
#include "togglegreens.h"

#include <QtTest>

using qx2::Map;
using qx2::Tile;

namespace {

// Every layer a walk visits as "type/direction/flags/modifier", top first.
QString Describe(const Tile& tile)
{
    QStringList layers;
    for (const Tile* t = &tile; t; t = t->below())
        layers << QStringLiteral("%1/%2/%3/%4").arg(t->type).arg(t->direction).arg(t->tileFlags).arg(t->modifier);
    return layers.join(QLatin1String(" > "));
}

// Releases the map through unref() when the test function ends, also when a failed QCOMPARE
// returns early. It must not be copied, since the copy would unref the same map again.
struct MapRef {
    Map* map = new Map;
    ~MapRef() { map->unref(); }
};

}

// QFETCH and addColumn can carry Layers only once it is a known metatype.
Q_DECLARE_METATYPE(Layers)

class TestToggleGreens : public QObject {
    Q_OBJECT

private slots:
    void stacks_data();
    void stacks();
    void everyCellTwice();
    void unvisitedLayerStays();
    void missingLowerIsRestored();
};

void TestToggleGreens::stacks_data()
{
    QTest::addColumn<Layers>("before");
    QTest::addColumn<Layers>("after");

    QTest::newRow("bomb on floor") << Layers { { Tile::ToggleBomb }, { Tile::Floor } }
                                   << Layers { { Tile::ToggleICQuib }, { Tile::Floor } };
    QTest::newRow("quib on floor") << Layers { { Tile::ToggleICQuib }, { Tile::Floor } }
                                   << Layers { { Tile::ToggleBomb }, { Tile::Floor } };
    QTest::newRow("closed door") << Layers { { Tile::ToggleDoorClosed } } << Layers { { Tile::ToggleDoorOpen } };
    QTest::newRow("open door") << Layers { { Tile::ToggleDoorOpen } } << Layers { { Tile::ToggleDoorClosed } };
    // The canopy and the ant lie between the start of the walk and the layers to change, so the
    // walk has to go on past tiles it leaves alone.
    QTest::newRow("every layer, other fields kept")
        << Layers { { Tile::PanelCanopy, 0, Tile::PanelN | Tile::Canopy },
                    { Tile::ToggleBomb, Tile::South, 0, 7 },
                    { Tile::Ant, Tile::West },
                    { Tile::ToggleICQuib, Tile::East, 3 },
                    { Tile::ToggleDoorOpen, Tile::South, 0, 0x11 } }
        << Layers { { Tile::PanelCanopy, 0, Tile::PanelN | Tile::Canopy },
                    { Tile::ToggleICQuib, Tile::South, 0, 7 },
                    { Tile::Ant, Tile::West },
                    { Tile::ToggleBomb, Tile::East, 3 },
                    { Tile::ToggleDoorClosed, Tile::South, 0, 0x11 } };
    QTest::newRow("other toggle tiles stay")
        << Layers { { Tile::ToggleClock }, { Tile::RedBomb }, { Tile::ICQuib }, { Tile::ToggleDoorButton } }
        << Layers { { Tile::ToggleClock }, { Tile::RedBomb }, { Tile::ICQuib }, { Tile::ToggleDoorButton } };
}

void TestToggleGreens::stacks()
{
    QFETCH(Layers, before);
    QFETCH(Layers, after);

    MapRef ref;
    ref.map->mapData.resize(1, 1);
    ref.map->mapData.tileAt(0, 0) = Stack(before);
    qx2::ToggleGreens(ref.map);
    QCOMPARE(Describe(ref.map->mapData.tileAt(0, 0)), Describe(Stack(after)));
}

void TestToggleGreens::everyCellTwice()
{
    MapRef ref;
    qx2::MapData& grid = ref.map->mapData;
    grid.resize(3, 2);
    const Tile bomb = Stack({ { Tile::ToggleBomb }, { Tile::ToggleDoorClosed } });
    const Tile quib = Stack({ { Tile::ToggleICQuib }, { Tile::ToggleDoorOpen } });
    // A checkerboard: an even x + y such as (2, 0) gets bomb, an odd one such as (0, 1) gets quib.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            grid.tileAt(x, y) = (x + y) % 2 ? quib : bomb;
    grid.tileAt(1, 0) = Stack({ { Tile::Fire } });

    // grid refers to the map's own data and changes with it, so the state before toggling is kept
    // as a copy.
    const qx2::MapData original = grid;
    qx2::ToggleGreens(ref.map);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 0)
                QCOMPARE(Describe(grid.tileAt(x, y)), Describe(original.tileAt(x, y)));
            else
                QCOMPARE(Describe(grid.tileAt(x, y)), Describe((x + y) % 2 ? bomb : quib));
        }
    }
    // A second toggle undoes the first, so each cell must read as it did at the start, the fire
    // included.
    qx2::ToggleGreens(ref.map);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(Describe(grid.tileAt(x, y)), Describe(original.tileAt(x, y)));

    MapRef empty;
    qx2::ToggleGreens(empty.map);
    QVERIFY(!empty.map->mapData.tiles);
}

// A layer left under a terrain is not part of the stack and is not toggled.
void TestToggleGreens::unvisitedLayerStays()
{
    MapRef ref;
    ref.map->mapData.resize(1, 1);
    Tile& cell = ref.map->mapData.tileAt(0, 0);
    cell = Stack({ { Tile::ToggleDoorClosed }, { Tile::ToggleBomb }, { Tile::Floor } });
    qx2::ToggleGreens(ref.map);
    QCOMPARE(int(cell.type), int(Tile::ToggleDoorOpen));
    // Read through the pointer, because the walk in Describe() does not come to this layer.
    QVERIFY(cell.lower);
    QCOMPARE(int(cell.lower->type), int(Tile::ToggleBomb));
}

void TestToggleGreens::missingLowerIsRestored()
{
    MapRef ref;
    ref.map->mapData.resize(1, 1);
    Tile& cell = ref.map->mapData.tileAt(0, 0);
    cell.type = Tile::ToggleBomb;
    delete cell.lower;
    // Without the null the walk would follow a freed layer.
    cell.lower = nullptr;
    qx2::ToggleGreens(ref.map);
    QCOMPARE(Describe(cell), Describe(Stack({ { Tile::ToggleICQuib }, { Tile::Floor } })));
}

QTEST_GUILESS_MAIN(TestToggleGreens)
#include "tst_togglegreens.moc"
