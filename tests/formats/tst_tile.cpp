/*
 * Checks Tile, a stack of map layers linked from the top down through lower: its type tables, byte
 * encoding, copying, comparison, drawing order and rotation. Tests list the layers as Layers, have
 * Stack() link them, and compare the outcome with another stack or with bytes. Encode() and
 * Decode() pass a stack through a memory stream, and Depth() counts the layers that below()
 * reaches. That count is checked beside operator== in several places, because comparison stops at
 * a missing layer and can call stacks of different depth equal.
 */
#include "bufferstream.h"
#include "errors.h"
#include "tile.h"
#include "tilestack.h"

#include <QtTest>

#include <set>

using qx2::Tile;

namespace {

// Writes the whole stack from the top layer down and copies the bytes out before the stream is
// destroyed.
QByteArray Encode(const Tile& tile)
{
    qxl::BufferStream out;
    tile.write(&out);
    return QByteArray(reinterpret_cast<const char*>(out.data), int(out.length));
}

// Reads one stack into a fresh tile. When asked, it also reports how many bytes were used, so a
// test can see where reading stopped; if read() throws, that value is left alone.
Tile Decode(const QByteArray& bytes, long* consumed = nullptr)
{
    qxl::BufferStream in;
    in.setFrom(bytes.constData(), size_t(bytes.size()));
    Tile tile;
    tile.read(&in);
    if (consumed)
        *consumed = in.tell();
    return tile;
}

// Follows below() and not lower, so a leftover layer under a type that cannot have one is not
// counted. A wall that still holds an old lower tile has depth 1.
int Depth(const Tile& tile)
{
    int depth = 0;
    for (const Tile* t = &tile; t; t = t->below())
        ++depth;
    return depth;
}

// A chain of n creatures over a floor, built without recursion.
Tile DeepStack(int layers)
{
    // A new Tile is a floor, so the last layer stays one and the layers above it become walkers.
    // The count includes the floor: 3 gives two walkers over a floor, and 1 the floor alone.
    Tile top;
    Tile* t = &top;
    for (int i = 1; i < layers; ++i) {
        t->type = Tile::Walker;
        t->lower = new Tile;
        t = t->lower;
    }
    return top;
}

// The bytes DeepStack() should encode to, two for a walker and one for the floor: 3 layers give 18
// 00 18 00 01.
QByteArray DeepEncoding(int layers)
{
    QByteArray bytes;
    for (int i = 1; i < layers; ++i)
        bytes += QByteArray::fromHex("1800"); // Walker facing north
    return bytes + QByteArray::fromHex("01");
}

// Both ends of a range belong to it, so { 33, 33 } stands for a single type.
bool InRanges(int type, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& r : ranges) {
        if (type >= r.first && type <= r.second)
            return true;
    }
    return false;
}

}

// Lets Qt Test keep a list of layers in a table column.
Q_DECLARE_METATYPE(Layers)

class TestTile : public QObject {
    Q_OBJECT

private slots:
    void tableEdges();
    void tableSizes();
    void drawingLevels();
    void encoding_data();
    void encoding();
    void prefixTypesRoundTrip();
    void decoding_data();
    void decoding();
    void readKeepsFieldsNotCarried();
    void truncatedStackThrows();
    void deepStacks();
    void longChainsDoNotRecurse();
    void copySemantics();
    void assignmentKeepsUnvisitedLayers();
    void assignmentWithinOneStack();
    void moveSemantics();
    void equality();
    void checkLower();
    void haveTile();
    void topVisible_data();
    void topVisible();
    void sortedLayers();
    void needArrows_data();
    void needArrows();
    void rotation_data();
    void rotation();
    void fourTurnsRestore();
    void floorTurnsBack();
};

// The lookups take an int and must answer for numbers outside the tables too: such a type has
// class ClassOther, no lower layer, no direction and no wires. Type 146 is the last with a lower
// layer.
void TestTile::tableEdges()
{
    QCOMPARE(Tile::tileClass(0), int(Tile::ClassOther));
    QCOMPARE(Tile::tileClass(147), int(Tile::ClassOther));
    QCOMPARE(Tile::tileClass(-1), int(Tile::ClassOther));
    QCOMPARE(Tile::tileClass(255), int(Tile::ClassOther));
    QVERIFY(Tile::haveLower(146));
    QVERIFY(!Tile::haveLower(147));
    QVERIFY(!Tile::haveLower(-1));
    QVERIFY(!Tile::haveLower(1000));
    QVERIFY(!Tile::haveDirection(256));
    QVERIFY(!Tile::supportsWires(-5));
    // These three numbers are also the prefix bytes of the encoding. As types they stand alone,
    // with neither a layer below nor a direction.
    for (int t = Tile::Modifier8; t <= Tile::Modifier32; ++t) {
        QVERIFY(!Tile::haveLower(t));
        QVERIFY(!Tile::haveDirection(t));
    }
}

// Guards the tables by their totals, so an entry added or lost shows up even if no other test uses
// that type. The loop runs from -1 to 299 to cover both sides of the valid range.
void TestTile::tableSizes()
{
    int lower = 0, direction = 0;
    std::set<int> wires;
    for (int t = -1; t < 300; ++t) {
        lower += Tile::haveLower(t);
        direction += Tile::haveDirection(t);
        if (Tile::supportsWires(t))
            wires.insert(t);
        // A type with a direction must have a lower layer as well; the reverse does not hold, as
        // the totals of 25 and 63 show.
        QVERIFY(!Tile::haveDirection(t) || Tile::haveLower(t));
    }
    QCOMPARE(lower, 63);
    QCOMPARE(direction, 25);
    QCOMPARE(wires, (std::set<int> { 1, 16, 17, 78, 80, 94, 135, 136, 137 }));
}

// The levels listed type by type must follow from the class and lower tables.
void TestTile::drawingLevels()
{
    // The order of these conditions matters: the item class decides first, then the single type
    // NotAllowed, then the listed ranges. What is left, including numbers that are no type, counts
    // as terrain.
    for (int type = 0; type < 256; ++type) {
        int expected = Tile::LayerTerrain;
        if (Tile::tileClass(type) == Tile::ClassItem)
            expected = Tile::LayerItem;
        else if (type == Tile::NotAllowed)
            expected = Tile::LayerNotAllowed;
        else if (InRanges(type, { { 22, 26 }, { 33, 33 }, { 51, 56 }, { 86, 87 }, { 99, 99 },
                                  { 101, 102 }, { 105, 105 }, { 129, 130 }, { 139, 139 } }))
            expected = Tile::LayerMob;
        else if (InRanges(type, { { 27, 29 }, { 109, 109 } }))
            expected = Tile::LayerPanel;
        Tile t;
        t.type = uint8_t(type);
        QVERIFY2(t.layer() == expected, qPrintable(QString("type %1").arg(type)));
    }
}

// A layer is an optional modifier prefix, the type byte, a direction and flags where the type has
// them, and then the layer below. The prefix is 76, 77 or 78, followed by 1, 2 or 4 modifier bytes
// with the lowest first. The first row reads as player 16 facing south 02, then modifier 76 03 on
// floor 01.
void TestTile::encoding_data()
{
    QTest::addColumn<Layers>("stack");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("player on wired floor")
        << Layers { { Tile::PlayerQuib, Tile::South }, { Tile::Floor, 0, 0, Tile::WireN | Tile::WireE } }
        << QByteArray::fromHex("1602760301");
    QTest::newRow("plain floor") << Layers { { Tile::Floor } } << QByteArray::fromHex("01");
    // 0x100 is the first value that does not fit into one byte, so the 16-bit prefix takes over,
    // with the bytes as 00 01.
    QTest::newRow("16-bit modifier") << Layers { { Tile::Floor, 0, 0, 0x100 } }
                                     << QByteArray::fromHex("77000101");
    QTest::newRow("largest 8-bit modifier") << Layers { { Tile::Glyph, 0, 0, 0xFF } }
                                            << QByteArray::fromHex("76ff71");
    QTest::newRow("largest 16-bit modifier") << Layers { { Tile::Floor, 0, 0, 0xFFFF } }
                                             << QByteArray::fromHex("77ffff01");
    // One more than the largest 16-bit value. Four modifier bytes follow the prefix, 00 00 01 00,
    // and then the floor.
    QTest::newRow("32-bit modifier") << Layers { { Tile::Floor, 0, 0, 0x10000 } }
                                     << QByteArray::fromHex("780000010001");
    QTest::newRow("panel has flags, no direction")
        << Layers { { Tile::PanelCanopy, Tile::North, Tile::PanelN | Tile::Canopy }, { Tile::Floor } }
        << QByteArray::fromHex("6d1101");
    // Direction comes before flags: type 81, east 01, arrow 04. The cloning machine below then
    // carries its own modifier prefix.
    QTest::newRow("directional block has both")
        << Layers { { Tile::DirectionalBlock, Tile::East, Tile::ArrowS }, { Tile::CloningMachine, 0, 0, 4 } }
        << QByteArray::fromHex("8101047604" "44");
    QTest::newRow("three layers")
        << Layers { { Tile::RedKey }, { Tile::Ship, Tile::West }, { Tile::TrainTrack, 0, 0, 0x2441 } }
        << QByteArray::fromHex("26" "1903" "774124" "4f");
    QTest::newRow("not a type ends the stack") << Layers { { 200 } } << QByteArray::fromHex("c8");
    QTest::newRow("no tile") << Layers { { Tile::NoTile } } << QByteArray::fromHex("00");
    // A bare 77 would be read as a prefix. An 8-bit prefix with modifier 0 is put in front, and
    // the byte after it is then taken as the type.
    QTest::newRow("prefix type without modifier")
        << Layers { { Tile::Modifier16 } } << QByteArray::fromHex("760077");
    QTest::newRow("prefix type with modifier")
        << Layers { { Tile::Modifier8, 0, 0, 5 } } << QByteArray::fromHex("760576");
}

// Runs each row both ways. The extra byte ee behind the data must stay unread, which shows that
// the reader finds the end of a stack from the types alone.
void TestTile::encoding()
{
    QFETCH(Layers, stack);
    QFETCH(QByteArray, bytes);
    const Tile tile = Stack(stack);
    QCOMPARE(Encode(tile).toHex(), bytes.toHex());
    long consumed = 0;
    const Tile back = Decode(bytes + QByteArray::fromHex("ee"), &consumed);
    QCOMPARE(consumed, long(bytes.size()));
    QVERIFY(back == tile);
    // Equality would hold even if the loaded stack had lost a lower layer, so the depth is
    // compared as well.
    QCOMPARE(Depth(back), int(stack.size()));
}

// A type byte that doubles as a prefix must still load as that type.
void TestTile::prefixTypesRoundTrip()
{
    for (int type = Tile::Modifier8; type <= Tile::Modifier32; ++type) {
        // One modifier for each width: none, 8, 16 and 32 bits. 0x76 is also the value of a prefix
        // byte and must not be taken for one.
        for (uint32_t modifier : { 0u, 0x76u, 0x1234u, 0x12345678u }) {
            Tile tile;
            tile.type = uint8_t(type);
            tile.modifier = modifier;
            // On a creature, so that the layer below must stay a separate read.
            Tile stack = Stack({ { Tile::Walker, Tile::East } }, StackBase::AsListed);
            *stack.checkLower() = tile;
            const Tile back = Decode(Encode(stack));
            QVERIFY(back == stack);
            // Reads the lower layer directly, as the comparison above would pass over one that is
            // missing.
            QCOMPARE(int(back.lower->type), type);
            QCOMPARE(back.lower->modifier, modifier);
        }
    }
}

// Input that is read differently from how write() would lay it out, or that stops early. The last
// column is the number of bytes that belong to the stack.
void TestTile::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Layers>("stack");
    QTest::addColumn<int>("consumed");

    // One prefix is accepted per layer. After 76 05 the byte 77 is the type, with modifier 5, and
    // since that type has no lower layer the two bytes behind it are left alone.
    QTest::newRow("second prefix is the type")
        << QByteArray::fromHex("760577" "0101") << Layers { { Tile::Modifier16, 0, 0, 5 } } << 3;
    // The modifier bytes 01 ff give 0xFF01. D0 is no type, but it is kept as it is and ends the
    // stack after four bytes.
    QTest::newRow("prefix before a non-type") << QByteArray::fromHex("7701ffd0" "01")
                                              << Layers { { 0xD0, 0, 0, 0xFF01 } } << 4;
    QTest::newRow("non-type ends the stack") << QByteArray::fromHex("93" "01") << Layers { { 147 } } << 1;
    // Five bytes of prefix and modifier, two for the ship and its direction, one for the floor: 8
    // in all.
    QTest::newRow("32-bit prefix") << QByteArray::fromHex("78ffffffff" "1900" "01")
                                   << Layers { { Tile::Ship, 0, 0, 0xFFFFFFFF }, { Tile::Floor } } << 8;
    QTest::newRow("panel over floor") << QByteArray::fromHex("6d05" "01")
                                      << Layers { { Tile::PanelCanopy, 0, 5 }, { Tile::Floor } } << 3;
}

void TestTile::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Layers, stack);
    QFETCH(int, consumed);
    long used = 0;
    const Tile t = Decode(bytes, &used);
    QCOMPARE(used, long(consumed));
    QVERIFY(t == Stack(stack));
    QCOMPARE(Depth(t), int(stack.size()));
}

// The single byte 01 carries neither modifier nor direction, and read() leaves such fields as they
// were. Reading into a used tile therefore keeps old values; Decode() starts from a new one.
void TestTile::readKeepsFieldsNotCarried()
{
    qxl::BufferStream in;
    in.setFrom("\x01", 1);
    Tile t;
    t.modifier = 9;
    t.direction = Tile::West;
    t.read(&in);
    QCOMPARE(t.modifier, 9u);
    QCOMPARE(int(t.direction), int(Tile::West));
}

void TestTile::truncatedStackThrows()
{
    // The data ends at a different place in each string: before the first type, before a
    // direction, before a lower layer, after a prefix, between modifier and type, within a 32-bit
    // modifier, and before the flags of a panel.
    for (const char* hex : { "", "16", "1602", "160276", "16027603", "78000001", "6d" }) {
        try {
            Decode(QByteArray::fromHex(hex));
            // The hex string serves as the message, so a failure names the input it came from.
            QFAIL(hex);
        } catch (const qxl::IOError& e) {
            QCOMPARE(e.message, QString("Read past end of stream"));
        }
    }
}

// The limit applies in both directions: a stack of exactly MaxStackDepth layers loads and saves,
// and one layer more throws FormatError.
void TestTile::deepStacks()
{
    const Tile deepest = Decode(DeepEncoding(Tile::MaxStackDepth));
    QCOMPARE(Depth(deepest), Tile::MaxStackDepth);
    QCOMPARE(Encode(deepest), DeepEncoding(Tile::MaxStackDepth));

    QVERIFY_EXCEPTION_THROWN(Decode(DeepEncoding(Tile::MaxStackDepth + 1)), qxl::FormatError);

    // A stack that would not load back is refused before any byte goes out.
    const Tile tooDeep = DeepStack(Tile::MaxStackDepth + 1);
    qxl::BufferStream out;
    QVERIFY_EXCEPTION_THROWN(tooDeep.write(&out), qxl::FormatError);
    // The depth has to be checked before the first byte is written, or a refused stack would leave
    // half a record in the stream.
    QCOMPARE(out.length, size_t(0));

    // The default layer that stands in for a missing lower one counts too.
    Tile missing = DeepStack(Tile::MaxStackDepth);
    // Walks to the floor at the bottom and turns it into a walker. That type needs a layer below,
    // and the floor written in its place makes one layer more than the limit.
    Tile* last = &missing;
    while (last->lower)
        last = last->lower;
    last->type = Tile::Walker;
    QVERIFY_EXCEPTION_THROWN(missing.write(&out), qxl::FormatError);
}

// Uses far more layers than the file format allows, so that a copy, comparison, assignment or
// destructor calling itself once per layer would be likely to exhaust the call stack.
void TestTile::longChainsDoNotRecurse()
{
    const int layers = 300000;
    Tile deep = DeepStack(layers);
    Tile copy(deep);
    QCOMPARE(Depth(copy), layers);
    QVERIFY(copy == deep);
    Tile assigned;
    assigned = deep;
    QCOMPARE(Depth(assigned), layers);
    // Move assignment exchanges the lower chains, as moveSemantics() shows, so the temporary takes
    // the long chain with it and is destroyed at the end of this statement.
    copy = Tile();
    QCOMPARE(Depth(copy), 1);
}

// Copying gives a tile its own layers, and it adds the floor that a type with a lower layer lacks.
// The player here has none, yet its copy stands on a floor.
void TestTile::copySemantics()
{
    Tile player;
    player.type = Tile::PlayerQuib;
    player.direction = Tile::East;
    const Tile copy(player);
    QVERIFY(copy.lower);
    QCOMPARE(int(copy.lower->type), int(Tile::Floor));
    QCOMPARE(int(copy.direction), int(Tile::East));

    // A layer without a lower type never gains one by copying.
    Tile wall = Stack({ { Tile::Wall }, { Tile::Ice } });
    const Tile wallCopy(wall);
    QVERIFY(!wallCopy.lower);

    Tile source = Stack({ { Tile::Ship, Tile::South }, { Tile::RedKey }, { Tile::Water } });
    Tile deep(source);
    // Changing the source afterwards must not show in the copy, which it would if both pointed to
    // the same lower tile.
    source.lower->type = Tile::BlueKey;
    QCOMPARE(int(deep.lower->type), int(Tile::RedKey));
    QVERIFY(deep.lower != source.lower);
}

// Assignment copies as far as the source's layers go and does not free what the target holds
// beyond them.
void TestTile::assignmentKeepsUnvisitedLayers()
{
    Tile cell = Stack({ { Tile::Walker, Tile::South }, { Tile::Floor, 0, 0, 3 } });
    Tile* oldLower = cell.lower;
    Tile wall;
    wall.type = Tile::Wall;
    // The old lower tile stays attached, but a wall has no lower layer, so searching, writing,
    // comparing and counting must all pass it over.
    cell = wall;
    QCOMPARE(cell.lower, oldLower);
    QVERIFY(!cell.haveTile(Tile::Floor));
    QCOMPARE(Encode(cell).toHex(), QByteArray("02"));
    QVERIFY(cell == wall);
    QCOMPARE(Depth(cell), 1);

    // A source without its lower layer leaves the target's in place.
    Tile target = Stack({ { Tile::Ant }, { Tile::Ice } });
    oldLower = target.lower;
    Tile bare;
    bare.type = Tile::Ship;
    // The ship has no lower tile to copy, so the ice already under the target stays where it was.
    target = bare;
    QCOMPARE(target.lower, oldLower);
    QCOMPARE(int(target.lower->type), int(Tile::Ice));
    QCOMPARE(int(target.type), int(Tile::Ship));
}

// Source and target share layers here. An assignment that released the target's chain first would
// destroy its own source, and one that copied while following the growing chain would not end.
void TestTile::assignmentWithinOneStack()
{
    // Lifting a stack's own lower layer removes the top one.
    Tile cell = Stack({ { Tile::RedKey }, { Tile::Ship, Tile::West }, { Tile::Ice } });
    cell = *cell.lower;
    QVERIFY(cell == Stack({ { Tile::Ship, Tile::West }, { Tile::Ice } }));

    // Copying a stack into its own lower layer must end.
    Tile stack = Stack({ { Tile::Ant, Tile::East }, { Tile::Ship }, { Tile::Floor } });
    // Kept for comparison, since the next step changes the stack it was copied from.
    const Tile before(stack);
    *stack.lower = stack;
    // The original top layer plus a copy of the three layers the stack had before.
    QCOMPARE(Depth(stack), 4);
    QVERIFY(*stack.lower == before);

    Tile moving = Stack({ { Tile::RedKey }, { Tile::Walker, Tile::South }, { Tile::Water } });
    // The same lift by move: the source is a layer of the target's own chain, and it must arrive
    // with the water still below it.
    moving = std::move(*moving.lower);
    QVERIFY(moving == Stack({ { Tile::Walker, Tile::South }, { Tile::Water } }));

    Tile down = Stack({ { Tile::Ant, Tile::East }, { Tile::Floor } });
    *down.lower = std::move(down);
    // The ant stays on top, and its former floor now holds the ant and floor that were moved in.
    QCOMPARE(Depth(down), 3);
}

void TestTile::moveSemantics()
{
    Tile source = Stack({ { Tile::Ship, Tile::South }, { Tile::Water } });
    Tile* chain = source.lower;
    Tile moved(std::move(source));
    // Moving hands over the chain itself, so the pointer is the same and no layer is copied. The
    // source loses its lower layer but keeps its type.
    QCOMPARE(moved.lower, chain);
    QVERIFY(!source.lower);
    QCOMPARE(int(source.type), int(Tile::Ship));

    Tile target = Stack({ { Tile::Walker }, { Tile::Ice } });
    Tile* targetChain = target.lower;
    target = std::move(moved);
    QCOMPARE(target.lower, chain);
    // Move assignment exchanges the chains: the old layers of the target now hang below the source
    // and live on until that is destroyed.
    QCOMPARE(moved.lower, targetChain);
    QCOMPARE(int(target.direction), int(Tile::South));
}

// Type, direction, flags and modifier are compared layer by layer. As a missing layer counts as a
// match, equality does not carry over from one pair to the next: a ship without a lower layer
// equals this one on either kind of floor, though those two differ.
void TestTile::equality()
{
    const Tile a = Stack({ { Tile::Ship, Tile::South }, { Tile::Floor, 0, 0, 1 } });
    QVERIFY(a == Stack({ { Tile::Ship, Tile::South }, { Tile::Floor, 0, 0, 1 } }));
    QVERIFY(a != Stack({ { Tile::Ship, Tile::South }, { Tile::Floor, 0, 0, 2 } }));
    QVERIFY(a != Stack({ { Tile::Ship, Tile::North }, { Tile::Floor, 0, 0, 1 } }));
    // Unused fields take part all the same.
    QVERIFY(Stack({ { Tile::Floor, Tile::East } }) != Stack({ { Tile::Floor } }));
    QVERIFY(Stack({ { Tile::Wall, 0, 1 } }) != Stack({ { Tile::Wall } }));
    // A missing lower layer ends the comparison.
    Tile bare;
    bare.type = Tile::Ship;
    bare.direction = Tile::South;
    QVERIFY(bare == a);
    QVERIFY(a == bare);
}

// Returns null for a type that has no lower layer. Otherwise it gives the layer below, creating a
// floor if there is none, and a second call returns that same tile instead of another new one.
void TestTile::checkLower()
{
    Tile t;
    QVERIFY(!t.checkLower());
    t.type = Tile::RedKey;
    Tile* lower = t.checkLower();
    QVERIFY(lower);
    QCOMPARE(int(lower->type), int(Tile::Floor));
    QCOMPARE(t.checkLower(), lower);
}

// Searches the whole stack and not just its top. The list form needs one match among the types
// given, so an empty list is never found.
void TestTile::haveTile()
{
    const Tile t = Stack({ { Tile::RedKey }, { Tile::Ship }, { Tile::Water } });
    QVERIFY(t.haveTile(Tile::Water));
    QVERIFY(t.haveTile(Tile::RedKey));
    QVERIFY(!t.haveTile(Tile::Floor));
    QVERIFY(t.haveTile({ Tile::Floor, Tile::Ship }));
    QVERIFY(!t.haveTile({ Tile::Floor, Tile::Ice }));
    QVERIFY(!t.haveTile(std::vector<Tile::Type>()));
}

// The index is the number of steps down from the top to the expected layer.
void TestTile::topVisible_data()
{
    QTest::addColumn<Layers>("stack");
    QTest::addColumn<int>("index");
    // The creature wins although the key lies above it, because its drawing level is higher.
    QTest::newRow("item on creature") << Layers { { Tile::RedKey }, { Tile::Ship }, { Tile::Floor } } << 1;
    // On equal levels the upper layer is taken.
    QTest::newRow("two creatures") << Layers { { Tile::Ship }, { Tile::Walker }, { Tile::Floor } } << 0;
    QTest::newRow("lone floor") << Layers { { Tile::Floor } } << 0;
    // The panel has the higher level and is chosen from below the creature.
    QTest::newRow("panel over creature") << Layers { { Tile::Ant }, { Tile::PanelCanopy }, { Tile::Floor } } << 1;
    QTest::newRow("terrain never chosen") << Layers { { Tile::Explosion }, { Tile::Wall } } << 0;
}

void TestTile::topVisible()
{
    QFETCH(Layers, stack);
    QFETCH(int, index);
    Tile t = Stack(stack);
    Tile* expected = &t;
    for (int i = 0; i < index; ++i)
        expected = expected->lower;
    QCOMPARE(t.topVisible(), expected);
    // The const overload must lead to the same tile, not to a copy.
    QCOMPARE(static_cast<const Tile&>(t).topVisible(), expected);
}

// Layers come back in rising drawing level, so the floor is first and the panel last although it
// was listed on top. The entries point into the stack itself and hold only as long as its layers
// do.
void TestTile::sortedLayers()
{
    const Tile t = Stack({ { Tile::PanelCanopy }, { Tile::RedKey }, { Tile::Floor } });
    const std::vector<const Tile*> order = t.sortedLayers();
    QCOMPARE(order.size(), size_t(3));
    QCOMPARE(order[0], t.lower->lower);
    QCOMPARE(order[1], t.lower);
    QCOMPARE(order[2], &t);

    // Equal levels keep their order from the top.
    const Tile mobs = Stack({ { Tile::Ship }, { Tile::Walker }, { Tile::Floor } });
    // The upper ship therefore comes before the walker, although topVisible() would choose the
    // ship.
    const std::vector<const Tile*> mobOrder = mobs.sortedLayers();
    QCOMPARE(mobOrder[1], &mobs);
    QCOMPARE(mobOrder[2], mobs.lower);
}

// Blocks in these rows get arrows on a cloning machine, of either kind, but not on floor or ice.
// The ship gets them in both places and the key not at all.
void TestTile::needArrows_data()
{
    QTest::addColumn<Layers>("stack");
    QTest::addColumn<bool>("arrows");
    QTest::newRow("directional block on floor") << Layers { { Tile::DirectionalBlock }, { Tile::Floor } } << false;
    QTest::newRow("directional block on cloner") << Layers { { Tile::DirectionalBlock }, { Tile::CloningMachine } } << true;
    QTest::newRow("dirt block on old cloner") << Layers { { Tile::DirtBlock }, { Tile::QX1CloningMachine } } << true;
    QTest::newRow("ice block on ice") << Layers { { Tile::IceBlock }, { Tile::Ice } } << false;
    QTest::newRow("ship on floor") << Layers { { Tile::Ship }, { Tile::Floor } } << true;
    QTest::newRow("ship on cloner") << Layers { { Tile::Ship }, { Tile::CloningMachine } } << true;
    QTest::newRow("key") << Layers { { Tile::RedKey }, { Tile::Floor } } << false;
}

void TestTile::needArrows()
{
    QFETCH(Layers, stack);
    QFETCH(bool, arrows);
    QCOMPARE(Stack(stack).needArrows(), arrows);
}

// Sides are held as four bits, north 1, east 2, south 4 and west 8. A right turn moves them up by
// one with 8 going back to 1, and a left turn does the reverse.
void TestTile::rotation_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<Layers>("before");
    QTest::addColumn<Layers>("after");

    // The two halves of the byte turn apart from each other: wires 3 (north and east) become 6,
    // and the tunnel bit 0x10 becomes 0x20.
    QTest::newRow("floor wires and tunnel") << true << Layers { { Tile::Floor, 0, 0, 0x13 } } << Layers { { Tile::Floor, 0, 0, 0x26 } };
    QTest::newRow("floor back") << false << Layers { { Tile::Floor, 0, 0, 0x26 } } << Layers { { Tile::Floor, 0, 0, 0x13 } };
    QTest::newRow("floor no tunnel") << true << Layers { { Tile::Floor, 0, 0, 0x03 } } << Layers { { Tile::Floor, 0, 0, 0x06 } };
    // Both halves wrap from 8 to 1 without a bit crossing into the other, and the bits above the
    // low byte are kept.
    QTest::newRow("floor high bits stay") << true << Layers { { Tile::Floor, 0, 0, 0xAB0088 } } << Layers { { Tile::Floor, 0, 0, 0xAB0011 } };
    // The two straight pieces, 0x10 and 0x20, change places, so a track with both keeps them while
    // its curve moves from 1 to 2.
    QTest::newRow("track both straights") << true << Layers { { Tile::TrainTrack, 0, 0, 0x31 } } << Layers { { Tile::TrainTrack, 0, 0, 0x32 } };
    QTest::newRow("track NS") << true << Layers { { Tile::TrainTrack, 0, 0, 0x20 } } << Layers { { Tile::TrainTrack, 0, 0, 0x10 } };
    QTest::newRow("track EW left") << false << Layers { { Tile::TrainTrack, 0, 0, 0x10 } } << Layers { { Tile::TrainTrack, 0, 0, 0x20 } };
    // The curves 3 become 6 and the switch bit 0x40 stays, but the bits above the low byte are
    // dropped. A floor keeps them.
    QTest::newRow("switch track") << true << Layers { { Tile::TrainTrack, 0, 0, 0x0443 } } << Layers { { Tile::TrainTrack, 0, 0, 0x46 } };
    QTest::newRow("track left curves") << false << Layers { { Tile::TrainTrack, 0, 0, 0xF009 } } << Layers { { Tile::TrainTrack, 0, 0, 0x0C } };
    // Only the four arrow bits survive: 9 (north and west) becomes 3 (north and east), and the
    // rest of 0x1F09 is cleared.
    QTest::newRow("cloner") << true << Layers { { Tile::CloningMachine, 0, 0, 0x1F09 } } << Layers { { Tile::CloningMachine, 0, 0, 0x03 } };
    QTest::newRow("cloner left") << false << Layers { { Tile::CloningMachine, 0, 0, 0x01 } } << Layers { { Tile::CloningMachine, 0, 0, 0x08 } };
    QTest::newRow("old cloner stays") << true << Layers { { Tile::QX1CloningMachine, 0, 0, 0x01 } } << Layers { { Tile::QX1CloningMachine, 0, 0, 0x01 } };
    // Gates come in groups of four, one code per direction, and turn within their group: 67 goes
    // back to 64 and not on to 68.
    QTest::newRow("latch ccw west") << true << Layers { { Tile::LogicGate, 0, 0, 67 } } << Layers { { Tile::LogicGate, 0, 0, 64 } };
    QTest::newRow("inverter north left") << false << Layers { { Tile::LogicGate, 0, 0, 0 } } << Layers { { Tile::LogicGate, 0, 0, 3 } };
    // Counter gates hold a digit in the codes 30 to 39 instead of a direction. Turning steps
    // through the digits and wraps at both ends.
    QTest::newRow("counter wraps up") << true << Layers { { Tile::LogicGate, 0, 0, 39 } } << Layers { { Tile::LogicGate, 0, 0, 30 } };
    QTest::newRow("counter counts up") << true << Layers { { Tile::LogicGate, 0, 0, 34 } } << Layers { { Tile::LogicGate, 0, 0, 35 } };
    QTest::newRow("counter wraps down") << false << Layers { { Tile::LogicGate, 0, 0, 30 } } << Layers { { Tile::LogicGate, 0, 0, 39 } };
    // With two states, a turn to either side gives the other one.
    QTest::newRow("switch on") << true << Layers { { Tile::SwitchOn } } << Layers { { Tile::SwitchOff } };
    QTest::newRow("switch on left") << false << Layers { { Tile::SwitchOn } } << Layers { { Tile::SwitchOff } };
    QTest::newRow("switch keeps wires") << true << Layers { { Tile::SwitchOff, 0, 0, 1 } } << Layers { { Tile::SwitchOn, 0, 0, 1 } };
    QTest::newRow("steel wall keeps wires") << true << Layers { { Tile::SteelWall, 0, 0, 1 } } << Layers { { Tile::SteelWall, 0, 0, 1 } };
    // The canopy bit 0x10 stays while the panel sides turn, 1 to 2 on the right and 1 to 8 on the
    // left.
    QTest::newRow("panel right") << true << Layers { { Tile::PanelCanopy, 0, 0x11 } } << Layers { { Tile::PanelCanopy, 0, 0x12 } };
    QTest::newRow("panel left") << false << Layers { { Tile::PanelCanopy, 0, 0x11 } } << Layers { { Tile::PanelCanopy, 0, 0x18 } };
    // Direction and arrows turn together: west becomes north, and the arrows west and north become
    // north and east.
    QTest::newRow("directional block") << true << Layers { { Tile::DirectionalBlock, Tile::West, Tile::ArrowW | Tile::ArrowN } } << Layers { { Tile::DirectionalBlock, Tile::North, Tile::ArrowN | Tile::ArrowE } };
    // Glyph codes run from 0x1C to 0x5F and wrap at both ends. Code 0 lies outside and enters the
    // range at a different place for each side, so no number of turns leads back to it.
    QTest::newRow("glyph wraps") << true << Layers { { Tile::Glyph, 0, 0, 0x5F } } << Layers { { Tile::Glyph, 0, 0, 0x1C } };
    QTest::newRow("glyph wraps back") << false << Layers { { Tile::Glyph, 0, 0, 0x1C } } << Layers { { Tile::Glyph, 0, 0, 0x5F } };
    QTest::newRow("glyph zero right") << true << Layers { { Tile::Glyph, 0, 0, 0 } } << Layers { { Tile::Glyph, 0, 0, 0x35 } };
    QTest::newRow("glyph zero left") << false << Layers { { Tile::Glyph, 0, 0, 0 } } << Layers { { Tile::Glyph, 0, 0, 0x43 } };
    QTest::newRow("style") << true << Layers { { Tile::StyledWall, 0, 0, Tile::StyleBlue } } << Layers { { Tile::StyledWall, 0, 0, Tile::StyleCamo } };
    QTest::newRow("style left") << false << Layers { { Tile::StyledFloor, 0, 0, Tile::StyleCamo } } << Layers { { Tile::StyledFloor, 0, 0, Tile::StyleBlue } };
    QTest::newRow("ice") << true << Layers { { Tile::IceNW } } << Layers { { Tile::IceNE } };
    QTest::newRow("force left") << false << Layers { { Tile::ForceN } } << Layers { { Tile::ForceW } };
    QTest::newRow("revolving door") << true << Layers { { Tile::RevolvingDoorSE } } << Layers { { Tile::RevolvingDoorSW } };
    QTest::newRow("player faces north, lower untouched")
        << true << Layers { { Tile::PlayerQuib, Tile::West }, { Tile::Floor, 0, 0, 0x11 } }
        << Layers { { Tile::PlayerQuib, Tile::North }, { Tile::Floor, 0, 0, 0x11 } };
    // A type without a rotation must keep all its fields, even when they hold values it does not
    // use.
    QTest::newRow("wall") << true << Layers { { Tile::Wall, Tile::South, 3, 7 } } << Layers { { Tile::Wall, Tile::South, 3, 7 } };
}

void TestTile::rotation()
{
    QFETCH(bool, right);
    QFETCH(Layers, before);
    QFETCH(Layers, after);
    Tile t = Stack(before, StackBase::AsListed);
    if (right)
        t.rotateRight();
    else
        t.rotateLeft();
    const Tile expected = Stack(after, StackBase::AsListed);
    // The fields are compared one at a time first, so that a failure names the one that is wrong.
    // The last check then covers the layers below, which must not turn.
    QCOMPARE(int(t.type), int(expected.type));
    QCOMPARE(int(t.direction), int(expected.direction));
    QCOMPARE(int(t.tileFlags), int(expected.tileFlags));
    QCOMPARE(t.modifier, expected.modifier);
    QVERIFY(t == expected);
}

// A full turn restores every layer; glyphs and counters step through their
// codes instead, and come back after a full cycle of them.
void TestTile::fourTurnsRestore()
{
    // Runs over the whole byte, numbers that are no type included. Types that change in pairs are
    // back after two turns and those in groups of four after four, so four turns suit both.
    for (int type = 0; type < 256; ++type) {
        for (bool right : { true, false }) {
            Tile t;
            t.type = uint8_t(type);
            t.direction = Tile::East;
            t.tileFlags = 0x15;
            int turns = 4;
            if (type == Tile::Glyph) {
                t.modifier = 0x41;
                // Visits every code once: 0x5F - 0x1C + 1 is 68 turns.
                turns = Tile::GlyphLast - Tile::GlyphFirst + 1;
            } else if (type == Tile::LogicGate) {
                // Adding a direction to the first code of a group gives that gate facing that way,
                // so four turns come round again.
                t.modifier = Tile::GateXor + Tile::South;
            } else {
                t.modifier = 2; // in range for styles, no bits above the nibbles
            }
            const Tile start(t);
            for (int i = 0; i < turns; ++i)
                right ? t.rotateRight() : t.rotateLeft();
            // Puts the type in the message, as the loop gives no table row to identify a failure.
            QVERIFY2(t == start, qPrintable(QString("type %1").arg(type)));
        }
    }
    Tile counter;
    counter.type = Tile::LogicGate;
    counter.modifier = 33;
    // Ten steps down from 33 pass 30 and go on at 39, so they visit all ten digits and end where
    // they began.
    for (int i = 0; i < 10; ++i) {
        counter.rotateLeft();
        QVERIFY(counter.modifier >= 30 && counter.modifier <= 39);
    }
    QCOMPARE(counter.modifier, 33u);
}

// A new Tile is a floor. All 256 values of the low byte are tried, and 0x5500 fills bits above it
// that neither turn may touch.
void TestTile::floorTurnsBack()
{
    for (uint32_t m = 0; m < 256; ++m) {
        Tile t;
        t.modifier = m | 0x5500;
        t.rotateRight();
        t.rotateLeft();
        QCOMPARE(t.modifier, m | 0x5500);
    }
}

QTEST_GUILESS_MAIN(TestTile)
#include "tst_tile.moc"
