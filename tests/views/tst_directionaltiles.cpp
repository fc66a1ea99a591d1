// The default tileset against the model: what a directional picture shows
// on its sides (a wall, a rail, an arrow, a pushing chevron) must be what
// the game does with those sides.

#include "creaturemoves.h"
#include "mapdata.h"
#include "qx2etileset.h"
#include "tile.h"
#include "tilestack.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

using qx2::Tile;

namespace {

constexpr int N = 1 << Tile::North;
constexpr int E = 1 << Tile::East;
constexpr int S = 1 << Tile::South;
constexpr int W = 1 << Tile::West;
constexpr int AllSides = N | E | S | W;

constexpr int StepX[4] = { 0, 1, 0, -1 };
constexpr int StepY[4] = { -1, 0, 1, 0 };

// How the model reads the sides a picture marks.
enum class Rule {
    Walls, // sides: where a creature may enter; the picture marks the others
    Rails, // sides: where a creature may enter; the picture marks those
    Moves, // sides: where the creature, or a ball on the terrain, goes in open floor
    Flags, // sides: the edges the tile's bits name; no movement rule to ask
};

QString SideNames(int sides)
{
    QString names;
    for (int d = 0; d < 4; ++d) {
        if (sides & (1 << d))
            names += QLatin1Char("NESW"[d]);
    }
    return names.isEmpty() ? QStringLiteral("-") : names;
}

// The sides through which a blue tank walking in from the neighbour can
// enter the tile. The tank stands at the map's edge, so when its way ahead
// is blocked it has nowhere else to go.
int EnterableSides(const Tile& tile)
{
    int sides = 0;
    for (int side = 0; side < 4; ++side) {
        const int heading = (side + 2) & 3;
        qx2::MapData grid;
        const bool vertical = StepX[side] == 0;
        grid.resize(vertical ? 1 : 2, vertical ? 2 : 1);
        const int tx = StepX[side] < 0 ? 0 : StepX[side];
        const int ty = StepY[side] < 0 ? 0 : StepY[side];
        const int cx = StepX[side] < 0 ? 1 : 0;
        const int cy = StepY[side] < 0 ? 1 : 0;
        grid.tileAt(cx, cy) = tile;
        grid.tileAt(tx, ty) = Stack({ { Tile::BlueTank, heading } });
        const qx2::MoveState move = qx2::CheckMove(grid, &grid.tileAt(tx, ty), tx, ty);
        if ((move & qx2::MoveDirectionMask) == heading)
            sides |= 1 << side;
    }
    return sides;
}

// Where a creature goes from the middle of open floor: the tile itself
// when it is one, else a ball standing on the tile's terrain.
int MoveSide(const Tile& tile)
{
    qx2::MapData grid;
    grid.resize(3, 3);
    Tile& cell = grid.tileAt(1, 1);
    if (Tile::tileClass(tile.type) == Tile::ClassCreature)
        cell = tile;
    else
        cell = Stack({ { Tile::BouncyBall }, { tile.type } });
    const int move = qx2::CheckMove(grid, &cell, 1, 1) & qx2::MoveDirectionMask;
    return move < 4 ? 1 << move : 0;
}

// A cell drawn with all its layers at 32 pixels, whatever the tileset's size.
QImage Render(const QX2ETileset& tileset, const Tile& tile)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.scale(32.0 / tileset.tileSize, 32.0 / tileset.tileSize);
    tileset.drawAt(painter, 0, 0, &tile, true);
    return image;
}

int Difference(QRgb a, QRgb b)
{
    return qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))), qAbs(qBlue(a) - qBlue(b)));
}

// The sides where the picture differs from the bare tile under it: three
// small boxes per side, a few pixels in from the edge, at the middle and
// where the rails of a track cross it.
int MarkedSides(const QImage& picture, const QImage& bare)
{
    const int along[3] = { 10, 16, 21 };
    int sides = 0;
    for (int side = 0; side < 4; ++side) {
        for (int a : along) {
            const QPoint centre = side == Tile::North ? QPoint(a, 3)
                                  : side == Tile::East  ? QPoint(28, a)
                                  : side == Tile::South ? QPoint(31 - a, 28)
                                                        : QPoint(3, 31 - a);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint at = centre + QPoint(dx, dy);
                    if (Difference(picture.pixel(at), bare.pixel(at)) > 48)
                        sides |= 1 << side;
                }
            }
        }
    }
    return sides;
}

// A force floor has no bare form; its corner shows the floor colour.
QImage Bare(const QX2ETileset& tileset, const Tile& bare, const QImage& picture)
{
    if (bare.type != Tile::NoTile)
        return Render(tileset, bare);
    QImage flat(picture.size(), picture.format());
    flat.fill(picture.pixel(5, 5));
    return flat;
}

}

Q_DECLARE_METATYPE(qx2::Tile)
Q_DECLARE_METATYPE(Rule)

class TestDirectionalTiles : public QObject {
    Q_OBJECT

private:
    QX2ETileset tileset;

private slots:
    void initTestCase()
    {
        const QString path = QCoreApplication::applicationDirPath() + "/../share/quarnex/QX2.tis";
        QVERIFY2(QFile::exists(path), qPrintable("no default tileset at " + path));
        QVERIFY(tileset.load(path));
        QVERIFY(tileset.tileSize > 0);
    }

    void sidesShown_data()
    {
        QTest::addColumn<Tile>("tile");
        QTest::addColumn<Tile>("bare");
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<int>("sides");

        const Tile ice = Stack({ { Tile::Ice } });
        QTest::newRow("IceNE") << Stack({ { Tile::IceNE } }) << ice << Rule::Walls << (N | E);
        QTest::newRow("IceSE") << Stack({ { Tile::IceSE } }) << ice << Rule::Walls << (S | E);
        QTest::newRow("IceSW") << Stack({ { Tile::IceSW } }) << ice << Rule::Walls << (S | W);
        QTest::newRow("IceNW") << Stack({ { Tile::IceNW } }) << ice << Rule::Walls << (N | W);

        // A revolving door is named by its arms, which keep creatures out.
        const Tile floor = Stack({ { Tile::Floor } });
        QTest::newRow("RevolvingDoorSW") << Stack({ { Tile::RevolvingDoorSW } }) << floor << Rule::Walls << (N | E);
        QTest::newRow("RevolvingDoorNW") << Stack({ { Tile::RevolvingDoorNW } }) << floor << Rule::Walls << (S | E);
        QTest::newRow("RevolvingDoorNE") << Stack({ { Tile::RevolvingDoorNE } }) << floor << Rule::Walls << (S | W);
        QTest::newRow("RevolvingDoorSE") << Stack({ { Tile::RevolvingDoorSE } }) << floor << Rule::Walls << (N | W);

        QTest::newRow("QX1PanelS") << Stack({ { Tile::QX1PanelS } }) << floor << Rule::Walls << (N | E | W);
        QTest::newRow("QX1PanelE") << Stack({ { Tile::QX1PanelE } }) << floor << Rule::Walls << (N | S | W);
        QTest::newRow("QX1PanelSE") << Stack({ { Tile::QX1PanelSE } }) << floor << Rule::Walls << (N | W);
        for (int d = 0; d < 4; ++d) {
            QTest::addRow("PanelCanopy %s", qPrintable(SideNames(1 << d)))
                << Stack({ { Tile::PanelCanopy, Tile::North, Tile::PanelN << d } }) << floor << Rule::Walls
                << (AllSides & ~(1 << d));
        }

        const Tile gravel = Stack({ { Tile::TrainTrack } });
        const struct {
            const char* name;
            uint32_t piece;
            int sides;
        } tracks[] = {
            { "TrackNE", Tile::TrackNE, N | E }, { "TrackSE", Tile::TrackSE, S | E },
            { "TrackSW", Tile::TrackSW, S | W }, { "TrackNW", Tile::TrackNW, N | W },
            { "TrackEW", Tile::TrackEW, E | W }, { "TrackNS", Tile::TrackNS, N | S },
        };
        for (const auto& track : tracks) {
            QTest::newRow(track.name) << Stack({ { Tile::TrainTrack, Tile::North, 0, track.piece } }) << gravel
                                      << Rule::Rails << track.sides;
        }

        for (int d = 0; d < 4; ++d) {
            const QString side = SideNames(1 << d);
            QTest::addRow("Force%s", qPrintable(side))
                << Stack({ { Tile::ForceN + d } }) << Stack({ { Tile::NoTile } }) << Rule::Moves << (1 << d);
            QTest::addRow("Ship %s", qPrintable(side)) << Stack({ { Tile::Ship, d } }) << floor << Rule::Moves << (1 << d);
            // The fire box shows its heading only by the arrow; direction 4 draws none.
            QTest::addRow("FireBox %s", qPrintable(side))
                << Stack({ { Tile::FireBox, d } }) << Stack({ { Tile::FireBox, 4 } }) << Rule::Moves << (1 << d);
            QTest::addRow("CloneArrow%s", qPrintable(side))
                << Stack({ { Tile::CloningMachine, Tile::North, 0, uint32_t(Tile::CloneArrowN) << d } })
                << Stack({ { Tile::CloningMachine } }) << Rule::Flags << (1 << d);
            QTest::addRow("DirectionalBlock Arrow%s", qPrintable(side))
                << Stack({ { Tile::DirectionalBlock, Tile::North, Tile::ArrowN << d } })
                << Stack({ { Tile::DirectionalBlock } }) << Rule::Flags << (1 << d);
            // A modifier without wire bits still draws the wiring overlay.
            QTest::addRow("Wire%s", qPrintable(side))
                << Stack({ { Tile::Floor, Tile::North, 0, uint32_t(Tile::WireN) << d } })
                << Stack({ { Tile::Floor, Tile::North, 0, 0x100 } }) << Rule::Flags << (1 << d);
            QTest::addRow("Tunnel%s", qPrintable(side))
                << Stack({ { Tile::Floor, Tile::North, 0, uint32_t(Tile::WireN | Tile::TunnelN) << d } })
                << Stack({ { Tile::Floor, Tile::North, 0, uint32_t(Tile::WireN) << d } }) << Rule::Flags << (1 << d);
        }
    }

    void sidesShown()
    {
        QFETCH(Tile, tile);
        QFETCH(Tile, bare);
        QFETCH(Rule, rule);
        QFETCH(int, sides);

        switch (rule) {
        case Rule::Walls:
        case Rule::Rails:
            QCOMPARE(SideNames(EnterableSides(tile)), SideNames(sides));
            break;
        case Rule::Moves:
            QCOMPARE(SideNames(MoveSide(tile)), SideNames(sides));
            break;
        case Rule::Flags:
            break;
        }

        const QImage picture = Render(tileset, tile);
        const QString shown = SideNames(MarkedSides(picture, Bare(tileset, bare, picture)));
        const QString expected = SideNames(rule == Rule::Walls ? AllSides & ~sides : sides);
        QCOMPARE(shown, expected);
    }
};

QTEST_MAIN(TestDirectionalTiles)
#include "tst_directionaltiles.moc"
