/*
 * Checks how Map ties its clue tiles to the text sections between [CLUE] markers in the map's
 * note. The first clue tile in reading order owns the first section, the second tile the second,
 * and a tile without a closed section reads the map's general clue instead. Adding or removing a
 * tile therefore has to add or remove a section at the same position, or later tiles would read
 * the wrong text. The edit tests build a map from a small layout, change it and compare the whole
 * note and, in the table-driven cases, the texts of the other tiles.
 */
#include "map.h"

#include <QtTest>

#include <stdexcept>

using qx2::Map;
using qx2::Tile;

namespace {

// A layout lists rows separated by '/': 'C' a clue tile, 'I' an item
// standing on a clue tile, '.' plain floor.
void Build(Map& map, const char* layout)
{
    const QList<QByteArray> rows = QByteArray(layout).split('/');
    // The width comes from the first row, so the rows of a layout need equal length: "..C/I../.C."
    // makes 3 by 3. Both sizes must fit in eight bits.
    map.mapData.resize(uint8_t(rows.first().size()), uint8_t(rows.size()));
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            Tile& cell = map.mapData.tileAt(x, y);
            if (rows[y][x] == 'C') {
                cell.type = Tile::Clue;
            } else if (rows[y][x] == 'I') {
                cell.type = Tile::ICQuib;
                // The clue goes below the item, so a lookup that saw only the top layer would miss
                // this cell and shift the numbering of later tiles.
                cell.lower = new Tile;
                cell.lower->type = Tile::Clue;
            }
        }
    }
}

// Replaces the whole cell, lower layers included, and leaves the note alone. The caller has to
// bring the sections in line with insertClue or deleteClue.
void SetClueTile(Map& map, int x, int y, bool clue)
{
    Tile& cell = map.mapData.tileAt(x, y);
    cell = Tile();
    cell.type = clue ? Tile::Clue : Tile::Floor;
}

// Text of every clue tile but (x, y), by position.
QMap<QPair<int, int>, QByteArray> OtherTexts(const Map& map, int x, int y)
{
    QMap<QPair<int, int>, QByteArray> texts;
    for (int cy = 0; cy < map.mapData.height; ++cy) {
        for (int cx = 0; cx < map.mapData.width; ++cx) {
            const std::string text = map.clueForTile(cx, cy);
            // Cells with empty text are left out, which covers cells without a clue as well as
            // clue tiles whose section is empty.
            if ((cx != x || cy != y) && !text.empty())
                texts.insert({ cx, cy }, QByteArray::fromStdString(text));
        }
    }
    return texts;
}

// Four markers enclose three bodies, as a marker both closes one body and opens the next. The text
// before the first marker belongs to no tile.
const char ThreeSections[] = "Intro\n[CLUE]\nA\n[CLUE]\nB\n[CLUE]\nC\n[CLUE]\n";

}

class TestMapClues : public QObject {
    Q_OBJECT

private slots:
    void clueForTile_data();
    void clueForTile();
    void edits_data();
    void edits();
    void outsideTheMap();
    void severalTilesInOneStep();
};

void TestMapClues::clueForTile_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QByteArray>("expected");

    // Reading order is row by row: (2,0), then (0,1), then (1,2).
    const QByteArray grid = "..C/I../.C.";
    QTest::newRow("first") << grid << QByteArray(ThreeSections) << 2 << 0 << QByteArray("A\n");
    // The item's cell at (0,1) counts as the second clue tile, after (2,0), and so reads the
    // second body.
    QTest::newRow("middle, item on the clue") << grid << QByteArray(ThreeSections) << 0 << 1
                                              << QByteArray("B\n");
    QTest::newRow("last") << grid << QByteArray(ThreeSections) << 1 << 2 << QByteArray("C\n");
    QTest::newRow("not a clue tile") << grid << QByteArray(ThreeSections) << 0 << 0 << QByteArray();
    QTest::newRow("no marker") << grid << QByteArray("Hello\n") << 0 << 1 << QByteArray("Default");
    // Two markers close just one body, and (0,1) is the second tile, so it gets the map clue.
    QTest::newRow("beyond the sections")
        << grid << QByteArray("[CLUE]\nA\n[CLUE]\n") << 0 << 1 << QByteArray("Default");
    // B has no marker after it and so doesn't count as a section, although its text is there.
    QTest::newRow("body not closed")
        << grid << QByteArray("[CLUE]\nA\n[CLUE]\nB\n") << 0 << 1 << QByteArray("Default");
    QTest::newRow("marker without line end") << grid << QByteArray("Intro\n[CLUE]") << 2 << 0
                                             << QByteArray("Default");
    // A closed but empty body is a real, empty clue; the map clue doesn't replace it.
    QTest::newRow("empty body")
        << grid << QByteArray("[CLUE]\n[CLUE]\nB\n[CLUE]\n") << 2 << 0 << QByteArray();
    // The rest of a header line is skipped, second marker included, so A is still the first body
    // and B the second.
    QTest::newRow("two markers on one header line")
        << grid << QByteArray("[CLUE] [CLUE]\nA\n[CLUE]\nB\n[CLUE]\n") << 0 << 1 << QByteArray("B\n");
    // The body starts on the line after the marker and ends right where the next marker begins,
    // which keeps "more " from that line.
    QTest::newRow("marker inside a line")
        << grid << QByteArray("see [CLUE] below\nA\nmore [CLUE]\n") << 2 << 0
        << QByteArray("A\nmore ");
    QTest::newRow("marker is case-sensitive")
        << grid << QByteArray("[clue]\nA\n[clue]\n") << 2 << 0 << QByteArray("Default");
}

void TestMapClues::clueForTile()
{
    QFETCH(QByteArray, layout);
    QFETCH(QByteArray, note);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QByteArray, expected);

    Map map;
    Build(map, layout.constData());
    map.clue = "Default";
    map.note = note.toStdString();
    QCOMPARE(QByteArray::fromStdString(map.clueForTile(x, y)), expected);
    // Looking up a clue must not alter the note.
    QCOMPARE(QByteArray::fromStdString(map.note), note);
}

void TestMapClues::edits_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<char>("op"); // 'i' insert, 'd' delete, 's' set
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("keepsOthers");

    const QByteArray two = "Intro\n[CLUE]\nA\n[CLUE]\nB\n[CLUE]\n";
    const QByteArray none;

    // insertClue: (x, y) has just become a clue tile.
    QTest::newRow("insert between")
        << QByteArray("C.C") << two << 'i' << 1 << 0 << none
        << QByteArray("Intro\n[CLUE]\nA\n[CLUE]\n[CLUE]\nB\n[CLUE]\n") << true;
    QTest::newRow("insert first")
        << QByteArray(".CC") << two << 'i' << 0 << 0 << none
        << QByteArray("Intro\n[CLUE]\n[CLUE]\nA\n[CLUE]\nB\n[CLUE]\n") << true;
    QTest::newRow("insert last")
        << QByteArray("CC.") << two << 'i' << 2 << 0 << none
        << QByteArray("Intro\n[CLUE]\nA\n[CLUE]\nB\n[CLUE]\n[CLUE]\n") << true;
    // The new tile at (0,1) comes second, after (2,0) and before (0,2). Counting column by column
    // would put it first and its section ahead of A.
    QTest::newRow("insert in reading order, not by column")
        << QByteArray("..C/.../C..") << two << 'i' << 0 << 1 << none
        << QByteArray("Intro\n[CLUE]\nA\n[CLUE]\n[CLUE]\nB\n[CLUE]\n") << true;
    // With no sections to shift, the note stays as it is and the new tile reads the map clue.
    QTest::newRow("insert without markers")
        << QByteArray("C.C") << QByteArray("Hello\n") << 'i' << 1 << 0 << none
        << QByteArray("Hello\n") << true;
    // The closing marker first gets a line end, so that the new marker stands on a line of its
    // own.
    QTest::newRow("insert after a marker without line end")
        << QByteArray("C.") << QByteArray("[CLUE]\nA\n[CLUE]") << 'i' << 1 << 0 << none
        << QByteArray("[CLUE]\nA\n[CLUE]\n[CLUE]\n") << true;
    // The tile before it reads the map clue; it must not get an empty text.
    QTest::newRow("insert beyond the sections")
        << QByteArray("CC.") << QByteArray("[CLUE]\nA\n[CLUE]\n") << 'i' << 2 << 0 << none
        << QByteArray("[CLUE]\nA\n[CLUE]\n") << true;

    // deleteClue: (x, y) has just stopped being a clue tile.
    QTest::newRow("delete first")
        << QByteArray("CCC") << QByteArray(ThreeSections) << 'd' << 0 << 0 << none
        << QByteArray("Intro\n[CLUE]\nB\n[CLUE]\nC\n[CLUE]\n") << true;
    QTest::newRow("delete middle")
        << QByteArray("CCC") << QByteArray(ThreeSections) << 'd' << 1 << 0 << none
        << QByteArray("Intro\n[CLUE]\nA\n[CLUE]\nC\n[CLUE]\n") << true;
    // The marker that opened C now closes B, so B is still a complete section.
    QTest::newRow("delete last, with the final marker line")
        << QByteArray("CCC") << QByteArray(ThreeSections) << 'd' << 2 << 0 << none
        << QByteArray("Intro\n[CLUE]\nA\n[CLUE]\nB\n[CLUE]\n") << true;
    // The item's cell was second and becomes first, and must go on reading B.
    QTest::newRow("delete before an item on a clue")
        << QByteArray("C/I") << two << 'd' << 0 << 0 << none
        << QByteArray("Intro\n[CLUE]\nB\n[CLUE]\n") << true;
    QTest::newRow("delete, closing marker without line end")
        << QByteArray("C") << QByteArray("[CLUE]\nA\n[CLUE]") << 'd' << 0 << 0 << none
        << QByteArray("[CLUE]\n") << true;
    // Text behind the last marker belongs to no tile and survives the removal.
    QTest::newRow("delete keeps text after the last marker")
        << QByteArray("C") << QByteArray("[CLUE]\nA\n[CLUE]\nrest") << 'd' << 0 << 0 << none
        << QByteArray("[CLUE]\nrest") << true;
    QTest::newRow("delete without markers")
        << QByteArray("CC") << QByteArray("Hello") << 'd' << 0 << 0 << none
        << QByteArray("Hello") << true;
    // The second tile has no section to remove; the open text A must not be taken for one.
    QTest::newRow("delete a tile without a closed section")
        << QByteArray("CC") << QByteArray("[CLUE]\nA\n") << 'd' << 1 << 0 << none
        << QByteArray("[CLUE]\nA\n") << true;

    // setClueForTile
    QTest::newRow("set middle, line end added")
        << QByteArray("CCC") << QByteArray(ThreeSections) << 's' << 1 << 0 << QByteArray("Z")
        << QByteArray("Intro\n[CLUE]\nA\n[CLUE]\nZ\n[CLUE]\nC\n[CLUE]\n") << true;
    QTest::newRow("set text with its line end")
        << QByteArray("CCC") << QByteArray(ThreeSections) << 's' << 2 << 0 << QByteArray("Y\nZ\n")
        << QByteArray("Intro\n[CLUE]\nA\n[CLUE]\nB\n[CLUE]\nY\nZ\n[CLUE]\n") << true;
    // Leaves two marker lines in a row, so the tile reads as empty and not as the map clue.
    QTest::newRow("set empty text")
        << QByteArray("CCC") << QByteArray(ThreeSections) << 's' << 0 << 0 << QByteArray()
        << QByteArray("Intro\n[CLUE]\n[CLUE]\nB\n[CLUE]\nC\n[CLUE]\n") << true;
    // The tile didn't own A, since that body was open. Z gets a section of its own, and A is kept
    // behind the closing marker.
    QTest::newRow("set closes an open body")
        << QByteArray("C") << QByteArray("Intro\n[CLUE]\nA\n") << 's' << 0 << 0 << QByteArray("Z")
        << QByteArray("Intro\n[CLUE]\nZ\n[CLUE]\nA\n") << true;
    QTest::newRow("set after a marker without line end")
        << QByteArray("C") << QByteArray("[CLUE]") << 's' << 0 << 0 << QByteArray("Z")
        << QByteArray("[CLUE]\nZ\n[CLUE]\n") << true;
    // The headers of earlier tiles are made on the way; those tiles read
    // the map clue before, and their new bodies hold it.
    QTest::newRow("set without markers")
        << QByteArray("CC") << QByteArray("Hello") << 's' << 1 << 0 << QByteArray("Z")
        << QByteArray("[CLUE]\nDefault[CLUE]\nZ\n[CLUE]\nHello") << true;
    // (0,1) is third in reading order, so two sections are made before it. They hold "Default"
    // with no line end added, so both earlier tiles read exactly what they read before.
    QTest::newRow("set the third tile without markers")
        << QByteArray("C.C/C..") << QByteArray("Hello\n") << 's' << 0 << 1 << QByteArray("Z")
        << QByteArray("[CLUE]\nDefault[CLUE]\nDefault[CLUE]\nZ\n[CLUE]\nHello\n") << true;
    // The marker already there serves the first tile, which was reading the map clue and gets it
    // as its body. A moves behind the last marker.
    QTest::newRow("set past an open body")
        << QByteArray("CC") << QByteArray("Intro\n[CLUE]\nA\n") << 's' << 1 << 0 << QByteArray("Z")
        << QByteArray("Intro\n[CLUE]\nDefault[CLUE]\nZ\n[CLUE]\nA\n") << true;
    QTest::newRow("set on a cell without a clue")
        << QByteArray("C.") << QByteArray(ThreeSections) << 's' << 1 << 0 << QByteArray("Z")
        << QByteArray(ThreeSections) << true;
}

void TestMapClues::edits()
{
    QFETCH(QByteArray, layout);
    QFETCH(QByteArray, note);
    QFETCH(char, op);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QFETCH(bool, keepsOthers);

    Map map;
    Build(map, layout.constData());
    map.clue = "Default";
    map.note = note.toStdString();
    // Taken before the tile or the note changes, for comparison with the state after the edit.
    const auto before = OtherTexts(map, x, y);

    switch (op) {
    case 'i':
        // The tile changes before the call, as insertClue and deleteClue expect the map in its new
        // state and adjust only the note.
        SetClueTile(map, x, y, true);
        map.insertClue(x, y);
        break;
    case 'd':
        SetClueTile(map, x, y, false);
        map.deleteClue(x, y);
        break;
    default:
        map.setClueForTile(x, y, text.toStdString());
        break;
    }

    QCOMPARE(QByteArray::fromStdString(map.note), expected);
    if (keepsOthers)
        QCOMPARE(OtherTexts(map, x, y), before);
    // A new section starts empty. Where the note didn't change, no section was made and the tile
    // reads the map clue, so that case is left out.
    if (op == 'i' && expected != note)
        QCOMPARE(QByteArray::fromStdString(map.clueForTile(x, y)), QByteArray());
    // Passes over cells that read as empty: those without a clue, and a clue set to empty text.
    // Otherwise the stored text is the given one with a line end added if it lacked one, so "Z" is
    // read back as "Z\n".
    if (op == 's' && map.clueForTile(x, y) != "") {
        const QByteArray stored = text.isEmpty() || text.endsWith('\n') ? text : text + '\n';
        QCOMPARE(QByteArray::fromStdString(map.clueForTile(x, y)), stored);
    }
}

void TestMapClues::outsideTheMap()
{
    Map map;
    Build(map, "CC");
    map.note = ThreeSections;

    // One step past each edge of a map two cells wide and one high. Reading or setting a clue
    // there throws, while insertClue and deleteClue do nothing and leave the note intact.
    for (const QPoint& cell : { QPoint(-1, 0), QPoint(2, 0), QPoint(0, 1), QPoint(0, -1) }) {
        QVERIFY_EXCEPTION_THROWN(map.clueForTile(cell.x(), cell.y()), std::out_of_range);
        QVERIFY_EXCEPTION_THROWN(map.setClueForTile(cell.x(), cell.y(), "Z"), std::out_of_range);
        map.insertClue(cell.x(), cell.y());
        map.deleteClue(cell.x(), cell.y());
        QCOMPARE(QByteArray::fromStdString(map.note), QByteArray(ThreeSections));
    }

    // This map has no cells at all, so even (0, 0) lies outside.
    Map empty;
    empty.note = ThreeSections;
    // Written out because the macro checks only the type of the exception, and here the message
    // matters too.
    try {
        empty.clueForTile(0, 0);
        QFAIL("no exception for a map without cells");
    } catch (const std::out_of_range& error) {
        QCOMPARE(error.what(), "Map index out of bounds");
    }
    QVERIFY_EXCEPTION_THROWN(empty.setClueForTile(0, 0, "Z"), std::out_of_range);
    empty.insertClue(0, 0);
    empty.deleteClue(0, 0);
    QCOMPARE(QByteArray::fromStdString(empty.note), QByteArray(ThreeSections));
}

// The order a paste and a clear use: new sections in reading order once
// all tiles are down, removals from the last to the first while the tiles
// are still there.
void TestMapClues::severalTilesInOneStep()
{
    Map map;
    Build(map, "C.C/..C");
    map.note = ThreeSections;

    SetClueTile(map, 1, 0, true);
    SetClueTile(map, 0, 1, true);
    // With both tiles down, (1,0) is the second clue tile and (0,1) the fourth. Inserting for
    // (0,1) first would put its section behind C, as only three exist yet, and the later insertion
    // at (1,0) would then leave (0,1) reading C.
    map.insertClue(1, 0);
    map.setClueForTile(1, 0, "N1");
    map.insertClue(0, 1);
    map.setClueForTile(0, 1, "N2\n");

    // Column, row and expected text, in reading order: the old texts keep their tiles and the new
    // ones fall between them.
    const char* afterInsert[][3] = { { "0", "0", "A\n" }, { "1", "0", "N1\n" }, { "2", "0", "B\n" },
                                     { "0", "1", "N2\n" }, { "2", "1", "C\n" } };
    for (const auto& row : afterInsert)
        QCOMPARE(map.clueForTile(atoi(row[0]), atoi(row[1])), std::string(row[2]));

    // Going backwards keeps the earlier positions valid. If (1,0) went first while its tile still
    // stood, (0,1) would still count as fourth, but the fourth section would then be C, and C
    // would be lost.
    map.deleteClue(0, 1);
    map.deleteClue(1, 0);
    SetClueTile(map, 1, 0, false);
    SetClueTile(map, 0, 1, false);
    QCOMPARE(QByteArray::fromStdString(map.note), QByteArray(ThreeSections));
}

QTEST_APPLESS_MAIN(TestMapClues)
#include "tst_mapclues.moc"
