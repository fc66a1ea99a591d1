/*
 * Drives the window's cut, copy, paste and clear actions through the application clipboard, then
 * checks cells, notes, selection, undo steps and clipboard contents. The helpers put a block or
 * raw bytes on the clipboard under one of two format names and read a block back, so a paste can
 * be tested without a copy and a copy without a paste. Clue texts travel as a list beside the
 * tiles, matched to the clue tiles in reading order, so much of the checking is about which text
 * ends up on which tile.
 */
#include "editfixture.h"

#include "bufferstream.h"
#include "clipboarddata.h"
#include "clipboardmap.h"
#include "filebytes.h"
#include "latin1.h"
#include "leveldata.h"

#include <QClipboard>
#include <QMimeData>

using namespace EditorTest;
using fixture::Bytes;
using qx2::Tile;

// QTest finds these slots by name: one ending in _data fills a table, and the slot without the
// suffix then runs once per row. The two names of a pair must be changed together.
class TestClipboard : public QObject {
    Q_OBJECT

private slots:
    void init();

    void copyCarriesCluesInReadingOrder();
    void copyWithoutSelection();
    void copiedTextsAsTheMapReadsThem_data();
    void copiedTextsAsTheMapReadsThem();
    void pasteKeepsEveryClueWithItsTile();
    void pasteAtSelectionAndAgain();
    void pasteCutAtTheEdge();
    void pasteSectionsAsTheMapMakesThem_data();
    void pasteSectionsAsTheMapMakesThem();
    void cutAndClear();
    void firstReleaseSection();
    void damagedPayloads_data();
    void damagedPayloads();
    void pasteEnabledByClipboard();
    void scriptTabUsesTheEditor();
};

namespace {

// Both names must match what the window looks for, since the paste tests store bytes under them
// and expect the paste action to respond.
const QString MapDataFormat = QStringLiteral("Tesslar MapData");
const QString MapSectionFormat = QStringLiteral("DUROZIRA MAPSECT");

void PutOnClipboard(const QString& format, const QByteArray& bytes)
{
    // The clipboard takes ownership of the mime data in setMimeData, so nothing here deletes it.
    auto* data = new QMimeData;
    data->setData(format, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

void PutBlock(const qx2::ClipboardMap& block)
{
    qxl::BufferStream stream;
    block.write(&stream);
    PutOnClipboard(MapDataFormat, Bytes(stream));
}

qx2::ClipboardMap BlockOnClipboard()
{
    // Without map data on the clipboard the default block is returned, so a copy that stored
    // nothing shows up as a failed comparison of size or texts in the caller.
    qx2::ClipboardMap block;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(MapDataFormat))
        return block;
    // The byte array is a named local because the stream is given a bare pointer into it, which
    // has to stay valid until the read is done.
    const QByteArray bytes = data->data(MapDataFormat);
    qxl::BufferStream stream;
    stream.setFrom(bytes.constData(), size_t(bytes.size()));
    block.read(&stream);
    return block;
}

// A block of Floor with clue tiles at the given cells and these texts.
qx2::ClipboardMap ClueBlock(int width, int height, const QVector<QPoint>& clues, std::vector<std::string> texts)
{
    // The number of texts is not tied to the number of clue cells. Some tests pass fewer texts
    // than clue tiles on purpose, to see what the tile without one gets.
    qx2::ClipboardMap block;
    block.mapData.resize(uint8_t(width), uint8_t(height));
    for (const QPoint& cell : clues)
        block.mapData.tileAt(cell.x(), cell.y()) = MakeTile(Tile::Clue);
    block.clues = std::move(texts);
    return block;
}

// Notes of every kind the section operations meet, a damaged one too.
std::vector<std::pair<const char*, QByteArray>> SampleNotes()
{
    return {
        { "empty", "" },
        { "no markers", "Free text" },
        { "no markers, line end", "Free text\n" },
        { "a section for every tile", "I\n[CLUE]\na\n[CLUE]\nb\n[CLUE]\nc\n[CLUE]\nd\n[CLUE]\ne\n[CLUE]\nf\n[CLUE]\ntail" },
        { "fewer sections than tiles", "[CLUE]\na\n[CLUE]\n" },
        { "one marker", "[CLUE]\n" },
        { "marker lines with text", "x\n[CLUE] one\na\n[CLUE] [CLUE] two\nb\n[CLUE]three\nc\n" },
        { "last marker without line end", "a\n[CLUE]\nb\n[CLUE]" },
    };
}

// Clue tiles in three rows, and a fourth row below.
QX2EditorWidget* SampleClueMap(TesslarMain& window, const QByteArray& notes)
{
    // The points are in reading order, so the first section of the notes belongs to (1, 0) and the
    // sixth to (3, 7). The tests that use this map count on these positions when they choose
    // selections and paste targets.
    return ClueMapTab(window, { QPoint(1, 0), QPoint(4, 1), QPoint(2, 2), QPoint(6, 2), QPoint(8, 5), QPoint(3, 7) },
                      notes.constData());
}

bool EditActionsEnabled(TesslarMain& window)
{
    // Paste is left out because it depends on the clipboard's contents, not on a selection.
    return Action(window, TesslarMain::ActCut)->isEnabled() && Action(window, TesslarMain::ActCopy)->isEnabled()
           && Action(window, TesslarMain::ActClear)->isEnabled();
}

// Selects the cells through the select tool, as the user does.
void Select(TesslarMain& window, QX2EditorWidget* view, QPoint from, QPoint to)
{
    // The tool is triggered only when it is not yet checked, so a test can select several times
    // without a repeated trigger disturbing the tool's state.
    if (!Action(window, TesslarMain::ActSelect)->isChecked())
        Action(window, TesslarMain::ActSelect)->trigger();
    DragCells(view, from, to);
}

}

void TestClipboard::init()
{
    // Runs before each test function and each data row. The clipboard is shared by the whole
    // process, so without clearing it a row could paste, or find paste enabled by, what the row
    // before left there.
    ClearSettings();
    QGuiApplication::clipboard()->clear();
}

void TestClipboard::copyCarriesCluesInReadingOrder()
{
    auto window = NewWindow();
    QX2EditorWidget* view = ClueMapTab(*window, { QPoint(0, 0), QPoint(2, 1), QPoint(1, 2) },
                                       "[CLUE]\nzero\n[CLUE]\nfirst\n[CLUE]\nsecond\n[CLUE]\n");

    // Both corners are included, giving 3 x 2 cells. The clue at (2, 1) becomes cell (1, 0) of the
    // block and the one at (1, 2) becomes cell (0, 1), while (0, 0) lies outside, so its text zero
    // must not be copied.
    Select(*window, view, QPoint(1, 1), QPoint(3, 2));
    QVERIFY(EditActionsEnabled(*window));
    Action(*window, TesslarMain::ActCopy)->trigger();

    const qx2::ClipboardMap block = BlockOnClipboard();
    QCOMPARE(block.mapData.width, uint8_t(3));
    QCOMPARE(block.mapData.height, uint8_t(2));
    QCOMPARE(block.mapData.tileAt(1, 0).type, uint8_t(Tile::Clue));
    QCOMPARE(block.clues, (std::vector<std::string> { "first\n", "second\n" }));
    // The copy also offers a picture of the selected cells, drawn at the tileset's own tile size
    // whatever the block's format holds.
    const QImage picture = QGuiApplication::clipboard()->image();
    const int side = MainWindowProbe::tileset(*window)->tileSize;
    QCOMPARE(picture.size(), QSize(3 * side, 2 * side));
    QCOMPARE(UndoSteps(view), 0);
}

void TestClipboard::copiedTextsAsTheMapReadsThem_data()
{
    QTest::addColumn<QByteArray>("notes");
    for (const auto& note : SampleNotes())
        QTest::newRow(note.first) << note.second;
}

void TestClipboard::copiedTextsAsTheMapReadsThem()
{
    QFETCH(QByteArray, notes);
    auto window = NewWindow();
    QX2EditorWidget* view = SampleClueMap(*window, notes);
    // A map clue that is not empty makes tiles without a section of their own recognisable in the
    // expected texts, which are read from the map before the copy.
    view->map->clue = "Map clue";
    std::vector<std::string> expected;
    for (QPoint cell : { QPoint(4, 1), QPoint(2, 2), QPoint(6, 2), QPoint(3, 7) })
        expected.push_back(view->map->clueForTile(cell.x(), cell.y()));

    // Covers columns 2 to 6 and rows 1 to 7, so (1, 0) and (8, 5) stay outside. The section of (8,
    // 5) stands between those of (6, 2) and (3, 7), so the copy has to step over it instead of
    // taking consecutive sections.
    view->selection = QRect(QPoint(2, 1), QPoint(6, 7));
    Action(*window, TesslarMain::ActCopy)->trigger();
    QCOMPARE(BlockOnClipboard().clues, expected);
}

void TestClipboard::copyWithoutSelection()
{
    auto window = NewWindow();
    NewMapTab(*window);
    // Plain text serves as a witness: if copy or cut replaced the clipboard without a selection,
    // even with an empty block, this text would be gone.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    Action(*window, TesslarMain::ActCopy)->trigger();
    Action(*window, TesslarMain::ActCut)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat(MapDataFormat));
}

// Pasting over clue tiles removes exactly their sections; the pasted clue
// tiles bring theirs, and every other tile keeps its own.
void TestClipboard::pasteKeepsEveryClueWithItsTile()
{
    auto window = NewWindow();
    QX2EditorWidget* view = ClueMapTab(*window, { QPoint(0, 0), QPoint(3, 2), QPoint(4, 2), QPoint(9, 9) },
                                       "Intro\n[CLUE]\nA\n[CLUE]\nC1\n[CLUE]\nC2\n[CLUE]\nZ\n[CLUE]\n");
    qx2::Map* map = view->map;
    const std::string notesBefore = map->note;

    // Pasted at (2, 2), the block covers columns 2 to 4 and rows 2 to 3. Its floor cell (1, 0)
    // lands on the clue at (3, 2) and removes C1, its clue (2, 0) replaces C2 at (4, 2) with P1,
    // and its clue (0, 1) makes a new clue at (2, 3) with P2. The sections must then read A, P1,
    // P2, Z.
    PutBlock(ClueBlock(3, 2, { QPoint(2, 0), QPoint(0, 1) }, { "P1\n", "P2\n" }));
    Select(*window, view, QPoint(2, 2), QPoint(2, 2));
    Action(*window, TesslarMain::ActPaste)->trigger();

    QCOMPARE(map->mapData.tileAt(3, 2).type, uint8_t(Tile::Floor));
    QCOMPARE(map->clueForTile(0, 0), std::string("A\n"));
    QCOMPARE(map->clueForTile(4, 2), std::string("P1\n"));
    QCOMPARE(map->clueForTile(2, 3), std::string("P2\n"));
    QCOMPARE(map->clueForTile(9, 9), std::string("Z\n"));
    QCOMPARE(map->note, std::string("Intro\n[CLUE]\nA\n[CLUE]\nP1\n[CLUE]\nP2\n[CLUE]\nZ\n[CLUE]\n"));
    QCOMPARE(view->selection, QRect(2, 2, 3, 2));
    QVERIFY(EditActionsEnabled(*window));
    QCOMPARE(Beside<QX2ScriptEditor>(*window, "&Notes:")->toPlainText(), fromLatin1String(map->note));

    // One step, tiles and notes together.
    QCOMPARE(UndoSteps(view), 1);
    QCOMPARE(LastStepType(view), int(TesslarHistory::EditTiles));
    Action(*window, TesslarMain::ActUndo)->trigger();
    QCOMPARE(map->note, notesBefore);
    QCOMPARE(map->mapData.tileAt(3, 2).type, uint8_t(Tile::Clue));
    QCOMPARE(map->clueForTile(4, 2), std::string("C2\n"));
    QCOMPARE(Beside<QX2ScriptEditor>(*window, "&Notes:")->toPlainText(), fromLatin1String(notesBefore));
}

void TestClipboard::pasteAtSelectionAndAgain()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window, 10, 10);
    qx2::ClipboardMap block;
    block.mapData.resize(2, 2);
    block.mapData.tileAt(0, 0) = MakeTile(Tile::Wall);
    PutBlock(block);

    // Nothing is selected yet, so the block goes to the top left corner, and the pasted area
    // becomes the selection.
    Action(*window, TesslarMain::ActPaste)->trigger();
    QCOMPARE(view->map->mapData.tileAt(0, 0).type, uint8_t(Tile::Wall));
    QCOMPARE(view->selection, QRect(0, 0, 2, 2));

    // A larger selection only gives the corner.
    Select(*window, view, QPoint(5, 5), QPoint(8, 8));
    Action(*window, TesslarMain::ActPaste)->trigger();
    QCOMPARE(view->map->mapData.tileAt(5, 5).type, uint8_t(Tile::Wall));
    QCOMPARE(view->selection, QRect(5, 5, 2, 2));
    // Changed directly on the map, outside the undo history, so the repeated paste has something
    // to put back. The three steps counted below are the three pastes; selecting cells adds none.
    view->map->mapData.tileAt(5, 5) = MakeTile(Tile::Ice);
    Action(*window, TesslarMain::ActPaste)->trigger();
    QCOMPARE(view->map->mapData.tileAt(5, 5).type, uint8_t(Tile::Wall));
    QCOMPARE(UndoSteps(view), 3);
}

// Texts of clue tiles that fall outside are skipped, not shifted onto the
// tiles that land; a tile left without a text reads an empty section.
void TestClipboard::pasteCutAtTheEdge()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window, 10, 10);
    qx2::Map* map = view->map;
    map->note = "[CLUE]\n";
    // Pasted at (8, 7) on a 10 x 10 map, the block keeps 2 of its 3 columns. Its first clue would
    // fall on column 10, so the text out is dropped with it; the second lands on (8, 8) and takes
    // in; the third lands on (9, 9), for which no text is left.
    PutBlock(ClueBlock(3, 3, { QPoint(2, 0), QPoint(0, 1), QPoint(1, 2) }, { "out\n", "in\n" }));
    Select(*window, view, QPoint(8, 7), QPoint(8, 7));
    Action(*window, TesslarMain::ActPaste)->trigger();

    QCOMPARE(view->selection, QRect(8, 7, 2, 3));
    QCOMPARE(map->mapData.tileAt(8, 8).type, uint8_t(Tile::Clue));
    QCOMPARE(map->clueForTile(8, 8), std::string("in\n"));
    QCOMPARE(map->clueForTile(9, 9), std::string());
    QCOMPARE(map->note, std::string("[CLUE]\nin\n[CLUE]\n[CLUE]\n"));
}

void TestClipboard::pasteSectionsAsTheMapMakesThem_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QPoint>("target");
    // For the 4 x 3 block used by the test, (1, 1) covers the clues at (4, 1) and (2, 2), (7, 6)
    // loses the block's last column, and (0, 0) covers the clues at (1, 0) and (2, 2).
    const std::pair<const char*, QPoint> targets[] = {
        { "over two clues", QPoint(1, 1) }, { "cut at the edge", QPoint(7, 6) }, { "corner", QPoint(0, 0) } };
    for (const auto& note : SampleNotes()) {
        for (const auto& target : targets)
            QTest::addRow("%s, %s", note.first, target.first) << note.second << target.second;
    }
}

// The paste's notes are those of the map's own section operations done
// one tile at a time: deletions last first, then insert and text for each
// pasted clue tile in reading order.
void TestClipboard::pasteSectionsAsTheMapMakesThem()
{
    QFETCH(QByteArray, notes);
    QFETCH(QPoint, target);
    auto window = NewWindow();
    QX2EditorWidget* view = SampleClueMap(*window, notes);
    qx2::Map* map = view->map;
    // What the tiles without a section show, and keep when headers are made.
    map->clue = "Map clue";
    const qx2::ClipboardMap block =
        ClueBlock(4, 3, { QPoint(0, 0), QPoint(3, 0), QPoint(1, 1), QPoint(2, 2) }, { "p\n", "", "q" });

    // The expected result is worked out on a copy taken before the paste, so the two maps share
    // their starting notes, map clue and cells.
    qx2::MapRef expected = qx2::MapRef::Adopt(new qx2::Map);
    expected->copyFrom(map);
    const int width = std::min(4, 10 - target.x());
    const int height = std::min(3, 10 - target.y());
    // Going backwards leaves the sections of the earlier clue tiles in place while later ones are
    // removed. This has to come before the block's cells are copied in, because the old clue tiles
    // are found by looking at the cells.
    for (int y = target.y() + height - 1; y >= target.y(); --y) {
        for (int x = target.x() + width - 1; x >= target.x(); --x) {
            if (expected->mapData.tileAt(x, y).type == Tile::Clue)
                expected->deleteClue(x, y);
        }
    }
    expected->mapData.copyFrom(block.mapData, 0, 0, target.x(), target.y(), width, height);
    size_t text = 0;
    // Walks the whole block, not just the part that fits, so the text index also advances for clue
    // tiles that are cut off. At target (7, 6) the clue at (3, 0) falls outside and uses up the
    // empty second text, so the clue at (1, 1) still gets q.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (block.mapData.tileAt(col, row).type != Tile::Clue)
                continue;
            if (col < width && row < height) {
                expected->insertClue(target.x() + col, target.y() + row);
                // The block has four clue tiles but three texts, so the last one gets a new
                // section and no text.
                if (text < block.clues.size())
                    expected->setClueForTile(target.x() + col, target.y() + row, block.clues[text]);
            }
            ++text;
        }
    }

    PutBlock(block);
    view->selection = QRect(target, target);
    Action(*window, TesslarMain::ActPaste)->trigger();
    // Compared as byte arrays because QCOMPARE prints their contents when they differ.
    QCOMPARE(QByteArray::fromStdString(map->note), QByteArray::fromStdString(expected->note));
    QCOMPARE(map->mapData.tileAt(target.x(), target.y()), expected->mapData.tileAt(target.x(), target.y()));
}

void TestClipboard::cutAndClear()
{
    auto window = NewWindow();
    QX2EditorWidget* view = ClueMapTab(*window, { QPoint(1, 1), QPoint(5, 5) }, "[CLUE]\nOne\n[CLUE]\nFive\n[CLUE]\n");
    qx2::Map* map = view->map;
    map->mapData.tileAt(2, 1) = MakeTile(Tile::Wall);

    Select(*window, view, QPoint(1, 1), QPoint(2, 1));
    Action(*window, TesslarMain::ActCut)->trigger();
    QCOMPARE(map->mapData.tileAt(1, 1), MakeTile(Tile::Floor));
    QCOMPARE(map->mapData.tileAt(2, 1), MakeTile(Tile::Floor));
    QCOMPARE(map->clueForTile(5, 5), std::string("Five\n"));
    QCOMPARE(map->note, std::string("[CLUE]\nFive\n[CLUE]\n"));
    QCOMPARE(UndoSteps(view), 1);
    QCOMPARE(BlockOnClipboard().clues, std::vector<std::string> { "One\n" });

    Action(*window, TesslarMain::ActUndo)->trigger();
    QCOMPARE(map->clueForTile(1, 1), std::string("One\n"));
    // Undo takes back the map, not the clipboard, so the cut block can still be pasted elsewhere.
    QCOMPARE(BlockOnClipboard().clues, std::vector<std::string> { "One\n" });

    // Clear after the undo: the selection is still there.
    Action(*window, TesslarMain::ActClear)->trigger();
    QCOMPARE(map->mapData.tileAt(2, 1), MakeTile(Tile::Floor));
    QCOMPARE(map->note, std::string("[CLUE]\nFive\n[CLUE]\n"));
    // The count is one, not two, because the cut was undone before the clear was made.
    QCOMPARE(UndoSteps(view), 1);

    // A selection left past the edge by a smaller map is cut to it.
    view->selection = QRect(8, 8, 5, 5);
    // The selection would reach column and row 12, but the map ends at 9, so 2 x 2 cells remain.
    // The wall stands in the last of them to show that the cut reaches the corner.
    view->map->mapData.tileAt(9, 9) = MakeTile(Tile::Wall);
    Action(*window, TesslarMain::ActCut)->trigger();
    QCOMPARE(BlockOnClipboard().mapData.width, uint8_t(2));
    QCOMPARE(map->mapData.tileAt(9, 9), MakeTile(Tile::Floor));
}

// A section that the first release's editor put on the clipboard.
void TestClipboard::firstReleaseSection()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window, 10, 10);
    view->map->note = "[CLUE]\n";
    qxl::LevelData* level = new qxl::LevelData;
    // Rows are 32 cells long whatever the section's size, so a cell's index is x + y * 32.
    level->map.top[0] = 0x01;            // wall
    level->map.top[3 + 2 * 32] = 0x03;   // water in the far corner
    level->map.top[1 + 1 * 32] = 0x2F;   // clue, which brings no text
    level->map.top[4] = 0x01;            // outside the section
    qxl::ClipboardData section { 4, 3, level };
    qxl::BufferStream stream;
    section.write(&stream);
    // The level is released after the section has been written, since the section refers to it
    // until then.
    level->unref();
    PutOnClipboard(MapSectionFormat, Bytes(stream));
    QVERIFY(Action(*window, TesslarMain::ActPaste)->isEnabled());

    Select(*window, view, QPoint(2, 2), QPoint(2, 2));
    Action(*window, TesslarMain::ActPaste)->trigger();
    // Section cells shift by (2, 2): the water at (3, 2) arrives at (5, 4) and the clue at (1, 1)
    // at (3, 3). The cell at (4, 0) is outside the width of 4, so (6, 2) must stay floor.
    QCOMPARE(view->selection, QRect(2, 2, 4, 3));
    QCOMPARE(view->map->mapData.tileAt(2, 2).type, uint8_t(Tile::Wall));
    QCOMPARE(view->map->mapData.tileAt(5, 4).type, uint8_t(Tile::Water));
    QCOMPARE(view->map->mapData.tileAt(3, 3).bottom().type, uint8_t(Tile::Clue));
    QCOMPARE(view->map->mapData.tileAt(6, 2).type, uint8_t(Tile::Floor));
    QCOMPARE(view->map->clueForTile(3, 3), std::string());
    QCOMPARE(view->map->note, std::string("[CLUE]\n[CLUE]\n"));
}

void TestClipboard::damagedPayloads_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    qxl::BufferStream good;
    ClueBlock(2, 2, { QPoint(0, 0) }, { "text" }).write(&good);
    const QByteArray payload = Bytes(good);
    // A string literal is stored by QTest as a QString, which is what the message column holds;
    // the bytes column needs a real QByteArray.
    QTest::newRow("empty") << MapDataFormat << QByteArray() << "Read past end of stream";
    // The payloads are cut at the letters CLUE, which follow the cells, so these two rows hold the
    // clue part alone and the cells alone.
    QTest::newRow("clues first") << MapDataFormat << payload.mid(payload.indexOf("CLUE"))
                                 << "Unrecognized clipboard format";
    QTest::newRow("ends after the cells") << MapDataFormat << payload.left(payload.indexOf("CLUE"))
                                          << "Read past end of stream";
    QByteArray longCount = payload;
    const int count = longCount.indexOf("CLUE") + 8;
    longCount[count + 3] = char(0x7F); // a text far longer than the payload
    QTest::newRow("clue count past the end") << MapDataFormat << longCount << "Read past end of stream";

    qxl::LevelData* level = new qxl::LevelData;
    qxl::ClipboardData section { 2, 2, level };
    qxl::BufferStream sectionStream;
    section.write(&sectionStream);
    level->unref();
    const QByteArray sectionBytes = Bytes(sectionStream);
    QByteArray wide = sectionBytes;
    // The first byte is the width, so the message names 40 while the height stays 2.
    wide[0] = char(40);
    QTest::newRow("section too wide") << MapSectionFormat << wide << "Invalid map section size 40 x 2";
    QTest::newRow("section cut short") << MapSectionFormat << sectionBytes.left(30) << "Read past end of stream";
}

void TestClipboard::damagedPayloads()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    auto window = NewWindow();
    // Installs itself on construction, so the error box is recorded instead of waiting for a user.
    TesslarPrompts prompts;
    QX2EditorWidget* view = NewMapTab(*window, 10, 10);
    view->map->mapData.tileAt(0, 0) = MakeTile(Tile::Wall);
    Select(*window, view, QPoint(1, 1), QPoint(2, 2));
    PutOnClipboard(format, bytes);

    Action(*window, TesslarMain::ActPaste)->trigger();
    QCOMPARE(prompts.shown("critical"), QStringList { "Error: Error parsing clipboard data: " + message });
    // A payload that cannot be read must leave no trace: no undo step, the same selection, and the
    // same cells both at the paste position (1, 1) and elsewhere.
    QCOMPARE(UndoSteps(view), 0);
    QCOMPARE(view->selection, QRect(1, 1, 2, 2));
    QCOMPARE(view->map->mapData.tileAt(0, 0).type, uint8_t(Tile::Wall));
    QCOMPARE(view->map->mapData.tileAt(1, 1).type, uint8_t(Tile::Floor));
}

void TestClipboard::pasteEnabledByClipboard()
{
    auto window = NewWindow();
    QAction* paste = Action(*window, TesslarMain::ActPaste);
    NewMapTab(*window);
    QVERIFY(!paste->isEnabled());
    // A single floor cell without texts is enough; what counts is the format on the clipboard.
    PutBlock(ClueBlock(1, 1, {}, {}));
    QVERIFY(paste->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("words"));
    QVERIFY(!paste->isEnabled());

    // A script tab asks its editor.
    window->addScriptEditor(QString());
    // The words that disabled paste for the map tab are still on the clipboard, and now enable it
    // because the script tab is the current one.
    QVERIFY(paste->isEnabled());
    QGuiApplication::clipboard()->clear();
    QVERIFY(!paste->isEnabled());
}

void TestClipboard::scriptTabUsesTheEditor()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window);
    QX2ScriptEditor* editor = window->addScriptEditor(QString());
    // Setting the plain text resets the editor's undo history, so the undo further down takes back
    // the clear and not this line.
    editor->setPlainText(QStringLiteral("game line"));
    editor->selectAll();
    Action(*window, TesslarMain::ActCopy)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("game line"));
    Action(*window, TesslarMain::ActClear)->trigger();
    QCOMPARE(editor->toPlainText(), QString());
    Action(*window, TesslarMain::ActUndo)->trigger();
    QCOMPARE(editor->toPlainText(), QStringLiteral("game line"));
    // Moving the cursor also drops any selection, so the paste adds to the text instead of
    // replacing it.
    editor->moveCursor(QTextCursor::End);
    Action(*window, TesslarMain::ActPaste)->trigger();
    QCOMPARE(editor->toPlainText(), QStringLiteral("game linegame line"));
    // The map tab is still open behind the script tab, and none of these actions may reach it.
    QCOMPARE(UndoSteps(view), 0);
}

// The include after this line brings in the meta-object code for the class declared in this
// source, which QTest needs to find its slots.
TESSLAR_TEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
