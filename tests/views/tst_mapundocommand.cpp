/*
 * Checks that undo commands bring a map back exactly, merge where they should and release what
 * they hold. A step has a fixed order: construct the command while the map is unchanged, edit the
 * map, call leave() until it returns true, then push the command onto a QUndoStack. Pushing also
 * runs redo() once, on a map that already has the change. Tests compare the shared,
 * reference-counted map with separate copies taken at each stage, and finish by checking or
 * dropping the references.
 */
#include "editorwidgetfixture.h"
#include "mapundocommand.h"

#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <vector>

using fixture::FloorMap;
using fixture::Layer;
using fixture::SameMap;
using qx2::Map;
using qx2::Tile;
using namespace TesslarHistory;

// Both types travel through test data columns, which store them in a QVariant and so need them
// declared as metatypes.
Q_DECLARE_METATYPE(TesslarHistory::Type)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// One step of the given kind that changes what that kind changes, with a
// value of its own for each n.
void Change(Map& map, Type kind, int n)
{
    // The length of the text identifies the step, and n = 0 gives the empty string.
    const std::string text(size_t(n), 'x');
    switch (kind) {
    case EditTiles: map.mapData.tileAt(n % map.mapData.width, 0).type = Tile::Wall; break;
    case EditTitle: map.title = text; break;
    case EditAuthor: map.author = text; break;
    case EditLock: map.lock = text; break;
    case EditVersion: map.editorVersion = text; break;
    case EditTimeLimit: map.option.timeLimit = uint16_t(n); break;
    // Ignores n and flips the flag, so two such steps return to the starting value. They must
    // still remain two entries on the stack.
    case EditOptions: map.option.hideLogic = !map.option.hideLogic; break;
    case EditClue: map.clue = text; break;
    case EditNote: map.note = text; break;
    case EditResize: map.mapData.resize(uint8_t(4 + n), uint8_t(4 + n)); break;
    }
}

// Maps whose file cannot hold them exactly.
enum Unpackable { CellsBeyondAField, StackTooDeep, DirectionNotKept };

void MakeUnpackable(Map& map, Unpackable how)
{
    switch (how) {
    case CellsBeyondAField:
        // Four bytes a cell, far beyond the 65535 of a packed field.
        map.mapData.resize(200, 200);
        // Modifiers cycle from 0x100 to 0x106, so no two neighbouring cells are equal. At four
        // bytes each, the 40000 cells take 160000 bytes.
        for (int i = 0; i < 200 * 200; ++i)
            map.mapData.tiles[i].modifier = 0x100 + uint32_t(i % 7);
        break;
    case StackTooDeep: {
        // One floor with MaxStackDepth keys on top makes MaxStackDepth + 1 layers, one more than
        // that constant.
        Tile stack = Layer(Tile::Floor);
        for (int depth = 0; depth < Tile::MaxStackDepth; ++depth)
            stack = Layer(Tile::RedKey, stack);
        map.mapData.tileAt(1, 1) = stack;
        break;
    }
    case DirectionNotKept:
        map.mapData.tileAt(0, 1).direction = Tile::West;
        break;
    }
}

// Runs one complete step. The constructor must come before the change, because it records the
// state that undo returns to, and leave() must follow it to record the state for redo. The stack
// owns the command after push() and may delete it at once by merging or dropping it, so the
// pointer is not used again.
void PushStep(QUndoStack& stack, Map* map, Type kind, int n)
{
    auto* command = new MapUndoCommand(kind, map);
    Change(*map, kind, n);
    QVERIFY(command->leave(map));
    stack.push(command);
}

}

// No state is shared between the tests: each builds its own map and starts out holding its first
// reference.
class TestMapUndoCommand : public QObject {
    Q_OBJECT

private slots:
    void holdsOneReference();
    void lastHolderFreesTheMap();
    void undoRedoRestoreEveryMember();
    void leaveClosesOneLevel();
    void cancelledCommandTakesNoSnapshot();
    void consecutiveSteps_data();
    void consecutiveSteps();
    void mergedStepUndoesToTheFirstValue();
    void stepBackToStartIsObsolete();
    void obsoleteComparesOnlyTheMergingFields();
    void unpackableMapUndoesExactly_data();
    void unpackableMapUndoesExactly();
    void cellStepUndoesExactly_data();
    void cellStepUndoesExactly();
};

void TestMapUndoCommand::holdsOneReference()
{
    Map* map = FloorMap(2, 2);
    {
        MapUndoCommand command(EditTiles, map);
        // One reference belongs to the test and one to the command, which gives its own back when
        // the scope ends.
        QCOMPARE(map->refs, 2);
        QCOMPARE(command.id(), int(EditTiles));
    }
    QCOMPARE(map->refs, 1);
    map->unref();
}

void TestMapUndoCommand::lastHolderFreesTheMap()
{
    // The leak and double-free checks of the sanitizer build watch this one.
    Map* map = FloorMap(2, 2);
    auto* stack = new QUndoStack;
    PushStep(*stack, map, EditTiles, 1);
    // From here the command on the stack is the map's only holder. The map stays usable until the
    // stack is deleted, which deletes the command and with it the map.
    map->unref();
    QCOMPARE(map->refs, 1);
    stack->undo();
    QCOMPARE(int(map->mapData.tileAt(1, 0).type), int(Tile::Floor));
    delete stack;
}

void TestMapUndoCommand::undoRedoRestoreEveryMember()
{
    Map* map = new Map;
    fixture::FillEveryMember(*map, 1);
    // A separate copy, so later edits and undo steps on the shared map cannot alter what it is
    // compared with.
    Map original;
    original.copyFrom(map);

    QUndoStack stack;
    auto* command = new MapUndoCommand(EditTiles, map);
    fixture::FillEveryMember(*map, 2);
    Map changed;
    changed.copyFrom(map);
    // If the two fills were equal, every later comparison would hold even if undo did nothing.
    QVERIFY(!SameMap(original, changed));
    QVERIFY(command->leave(map));
    stack.push(command);
    QVERIFY(SameMap(*map, changed));

    stack.undo();
    QVERIFY(SameMap(*map, original));
    stack.redo();
    QVERIFY(SameMap(*map, changed));
    // A second undo shows that going back and forth does not use up or alter the stored states.
    stack.undo();
    QVERIFY(SameMap(*map, original));
    QCOMPARE(map->refs, 2);
    stack.clear();
    QCOMPARE(map->refs, 1);
    map->unref();
}

void TestMapUndoCommand::leaveClosesOneLevel()
{
    Map* map = FloorMap(3, 1);
    auto* command = new MapUndoCommand(EditTitle, map);
    // Construction opens one level and each nest() adds another, so three calls to leave() are
    // needed. Only the last returns true, which tells the caller that the step is complete and can
    // be pushed.
    command->nest();
    command->nest();
    map->title = "nested";
    QVERIFY(!command->leave(map));
    QVERIFY(!command->leave(map));
    QVERIFY(command->leave(map));

    QUndoStack stack;
    stack.push(command);
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.command(0)->id(), int(EditTitle));
    stack.undo();
    QCOMPARE(map->title, std::string());
    stack.redo();
    QCOMPARE(map->title, std::string("nested"));
    stack.clear();
    map->unref();
}

void TestMapUndoCommand::cancelledCommandTakesNoSnapshot()
{
    Map* map = FloorMap(3, 1);
    auto* command = new MapUndoCommand(EditTiles, map);
    command->nest();
    // A null map cancels the edit but still closes a level. With one nest() there are two levels,
    // so the first call returns false and the second true, after which the caller deletes the
    // command.
    QVERIFY(!command->leave(nullptr));
    QVERIFY(command->leave(nullptr));
    // Never pushed: deleting it releases the snapshot and the reference.
    delete command;
    QCOMPARE(map->refs, 1);
    map->unref();
}

void TestMapUndoCommand::consecutiveSteps_data()
{
    QTest::addColumn<Type>("first");
    QTest::addColumn<Type>("second");
    // The number of entries left on the stack after two steps. One means the second was folded
    // into the first, which is expected for texts and the time limit when both steps are of the
    // same kind.
    QTest::addColumn<int>("steps");

    QTest::newRow("tiles never merge") << EditTiles << EditTiles << 2;
    QTest::newRow("title merges") << EditTitle << EditTitle << 1;
    QTest::newRow("author merges") << EditAuthor << EditAuthor << 1;
    QTest::newRow("lock merges") << EditLock << EditLock << 1;
    QTest::newRow("version merges") << EditVersion << EditVersion << 1;
    QTest::newRow("time limit merges") << EditTimeLimit << EditTimeLimit << 1;
    QTest::newRow("options never merge") << EditOptions << EditOptions << 2;
    QTest::newRow("clue merges") << EditClue << EditClue << 1;
    QTest::newRow("note merges") << EditNote << EditNote << 1;
    QTest::newRow("resizes never merge") << EditResize << EditResize << 2;
    QTest::newRow("title then author") << EditTitle << EditAuthor << 2;
    QTest::newRow("clue then note") << EditClue << EditNote << 2;
}

void TestMapUndoCommand::consecutiveSteps()
{
    QFETCH(Type, first);
    QFETCH(Type, second);
    QFETCH(int, steps);

    Map* map = FloorMap(8, 2);
    Map original;
    original.copyFrom(map);
    QUndoStack stack;
    // The two steps use different values, and neither matches the start. A merged step that ended
    // where it began would be dropped, leaving a count of 0 instead of 1.
    PushStep(stack, map, first, 1);
    PushStep(stack, map, second, 2);
    QCOMPARE(stack.count(), steps);

    // However they were folded, undoing everything gives the start back.
    while (stack.canUndo())
        stack.undo();
    QVERIFY(SameMap(*map, original));
    stack.clear();
    QCOMPARE(map->refs, 1);
    map->unref();
}

void TestMapUndoCommand::mergedStepUndoesToTheFirstValue()
{
    Map* map = FloorMap(2, 2);
    map->option.timeLimit = 7;
    QUndoStack stack;
    // Merging keeps the oldest before-state and the newest after-state: 7 to 10, 10 to 20 and 20
    // to 30 become a single step from 7 to 30, and the values between can no longer be reached.
    PushStep(stack, map, EditTimeLimit, 10);
    PushStep(stack, map, EditTimeLimit, 20);
    PushStep(stack, map, EditTimeLimit, 30);
    QCOMPARE(stack.count(), 1);
    stack.undo();
    QCOMPARE(int(map->option.timeLimit), 7);
    stack.redo();
    QCOMPARE(int(map->option.timeLimit), 30);
    stack.clear();
    map->unref();
}

void TestMapUndoCommand::stepBackToStartIsObsolete()
{
    // Typing two characters into the title and deleting both again.
    Map* map = FloorMap(2, 2);
    QUndoStack stack;
    // The first three lengths fold into one step from empty to one character. The last makes its
    // end equal to its start, so the stack drops it, and both commands give their references back.
    for (int length : { 1, 2, 1, 0 })
        PushStep(stack, map, EditTitle, length);
    QCOMPARE(stack.count(), 0);
    QCOMPARE(map->title, std::string());
    QCOMPARE(map->refs, 1);
    map->unref();
}

void TestMapUndoCommand::obsoleteComparesOnlyTheMergingFields()
{
    // A text kind that also touched a cell (a nested tile edit) is still
    // judged by its texts alone.
    Map* map = FloorMap(2, 2);
    QUndoStack stack;
    PushStep(stack, map, EditNote, 3);
    auto* command = new MapUndoCommand(EditNote, map);
    // The note went from empty to three characters in the first step and is now empty again, so
    // the merged step has no difference in its texts.
    map->note.clear();
    map->mapData.tileAt(0, 0).type = Tile::Wall;
    QVERIFY(command->leave(map));
    stack.push(command);
    QCOMPARE(stack.count(), 0);
    // Dropping the step does not touch the map: the wall stays, with no entry left to undo it.
    QCOMPARE(int(map->mapData.tileAt(0, 0).type), int(Tile::Wall));
    map->unref();
}

void TestMapUndoCommand::unpackableMapUndoesExactly_data()
{
    // Passed as an int because the enum has no metatype declaration; the test casts it back.
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("before");
    QTest::newRow("cells beyond a field, before") << int(CellsBeyondAField) << true;
    QTest::newRow("cells beyond a field, after") << int(CellsBeyondAField) << false;
    QTest::newRow("stack too deep, before") << int(StackTooDeep) << true;
    QTest::newRow("stack too deep, after") << int(StackTooDeep) << false;
    QTest::newRow("direction not kept, before") << int(DirectionNotKept) << true;
    QTest::newRow("direction not kept, after") << int(DirectionNotKept) << false;
}

void TestMapUndoCommand::unpackableMapUndoesExactly()
{
    // The map cannot be packed before the step or after it; the step's
    // other end can.
    QFETCH(int, how);
    QFETCH(bool, before);
    Map* map = FloorMap(4, 3);
    fixture::FillEveryMember(*map, 1);
    if (before)
        MakeUnpackable(*map, Unpackable(how));
    Map original;
    original.copyFrom(map);

    QUndoStack stack;
    auto* command = new MapUndoCommand(EditTiles, map);
    fixture::FillEveryMember(*map, 2);
    if (!before)
        MakeUnpackable(*map, Unpackable(how));
    Map changed;
    changed.copyFrom(map);
    QVERIFY(command->leave(map));
    stack.push(command);

    // The second round catches a stored state that was damaged by being restored once.
    for (int round = 0; round < 2; ++round) {
        stack.undo();
        QVERIFY(SameMap(*map, original));
        stack.redo();
        QVERIFY(SameMap(*map, changed));
    }
    stack.clear();
    QCOMPARE(map->refs, 1);
    map->unref();
}

using CellEdit = std::function<void(MapUndoCommand&, Map&)>;
// Lets a data row carry its edit as a lambda, which the test function runs later on its own
// command and map.
Q_DECLARE_METATYPE(CellEdit)

void TestMapUndoCommand::cellStepUndoesExactly_data()
{
    QTest::addColumn<CellEdit>("edit");
    QTest::addColumn<bool>("cellsOnly");
    // The cells undo and redo write back, in the order first kept.
    QTest::addColumn<std::vector<int>>("written");

    // Each cell is kept before it changes, as the view's drag does.
    const auto put = [](MapUndoCommand& c, Map& m, int index, const Tile& stack) {
        c.keepCell(index);
        m.mapData.tiles[size_t(index)] = stack;
    };
    const Tile ship = Layer(Tile::Ship, Layer(Tile::Ice), Tile::East);
    // The edits run after this function has returned, so they capture put and ship by value;
    // references would dangle.
    QTest::newRow("cells and the notes")
        << CellEdit([=](MapUndoCommand& c, Map& m) {
               put(c, m, 5, Layer(Tile::Wall));
               put(c, m, 2, ship);
               // Cell 5 is kept a second time, which must neither add an entry nor replace its
               // first contents. That gives the order 5, 2, and undo skips past the wall to the
               // original tile.
               put(c, m, 5, Layer(Tile::Water));
               // The note changes without any call on the command, so a step that keeps only cells
               // has to restore the notes as well.
               m.note = "[CLUE]\nnew";
           })
        << true << std::vector<int> { 5, 2 };
    QTest::newRow("cells put back or left as they were")
        << CellEdit([=](MapUndoCommand& c, Map& m) {
               // Has to be a copy, since the cell it comes from is overwritten on the next line
               // and restored from it afterwards. Cells 4 and 7 end as they began, which leaves
               // only cell 3 to be written.
               const Tile held = m.mapData.tiles[4];
               put(c, m, 4, Layer(Tile::Wall));
               put(c, m, 3, Layer(Tile::Gravel));
               put(c, m, 4, held);
               put(c, m, 7, m.mapData.tiles[7]);
           })
        << true << std::vector<int> { 3 };
    QTest::newRow("a cell outside the map")
        << CellEdit([=](MapUndoCommand& c, Map& m) {
               put(c, m, 1, Layer(Tile::Wall));
               // The map has 9 x 8 = 72 cells, so valid indexes end at 71. Keeping index 72 makes
               // the command hold the whole map instead, which is why the title change that
               // follows can be undone too.
               c.keepCell(72);
               m.title = "anything may change";
               put(c, m, 2, ship);
           })
        << false << std::vector<int>();
    QTest::newRow("more cells than are kept one by one")
        << CellEdit([=](MapUndoCommand& c, Map& m) {
               for (int i = 0; i < 72; ++i)
                   put(c, m, i, Layer(i % 2 ? Tile::Ice : Tile::Wall));
           })
        << false << std::vector<int>();
    QTest::newRow("anything after some cells")
        << CellEdit([=](MapUndoCommand& c, Map& m) {
               put(c, m, 0, Layer(Tile::Wall));
               m.note = "kept at the start of the step";
               // By now cell 0 and the note have already changed, so the whole map kept here must
               // contain their earlier values, not the present ones. Afterwards the time limit and
               // a cell that was not kept may change freely.
               c.keepWhole();
               m.option.timeLimit = 999;
               m.mapData.tileAt(3, 2) = ship;
               put(c, m, 0, Layer(Tile::Water));
           })
        << false << std::vector<int>();
}

void TestMapUndoCommand::cellStepUndoesExactly()
{
    QFETCH(CellEdit, edit);
    QFETCH(bool, cellsOnly);
    QFETCH(std::vector<int>, written);
    Map* map = new Map;
    fixture::FillEveryMember(*map, 1);
    // 72 cells: more than a step keeps one by one.
    map->mapData.resize(9, 8);
    Map first;
    first.copyFrom(map);
    QUndoStack stack;
    // A step before, whose after-state the cell step must not disturb.
    PushStep(stack, map, EditTitle, 4);
    Map start;
    start.copyFrom(map);

    // In this mode the command relies on being told: keepCell() before a cell changes, and
    // keepWhole() before anything changes other than cells and notes.
    auto* command = new MapUndoCommand(EditTiles, map, MapUndoCommand::KeepChangedCells);
    edit(*command, *map);
    Map end;
    end.copyFrom(map);
    QVERIFY(command->leave(map));
    stack.push(command);
    // The pointer is still valid after the push, because a tile step does not merge with the title
    // step below it and so stays on the stack.
    QCOMPARE(command->keepsCellsOnly(), cellsOnly);
    if (cellsOnly)
        QCOMPARE(command->keptCellIndexes(), written);

    for (int round = 0; round < 2; ++round) {
        stack.undo();
        QVERIFY(SameMap(*map, start));
        stack.redo();
        QVERIFY(SameMap(*map, end));
    }
    // Crosses both steps: the first undo takes back the cells, the second the title, and the redos
    // below return through the same states in reverse.
    stack.undo();
    stack.undo();
    QVERIFY(SameMap(*map, first));
    stack.redo();
    QVERIFY(SameMap(*map, start));
    stack.redo();
    QVERIFY(SameMap(*map, end));
    stack.clear();
    QCOMPARE(map->refs, 1);
    map->unref();
}

// The tests create no widgets, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestMapUndoCommand)
#include "tst_mapundocommand.moc"
