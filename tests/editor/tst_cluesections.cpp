/*
 * Checks that the notes' clue sections stay matched to their tiles when edits go through the
 * window. The first test makes one drawing, clear or cut edit twice, in the window and in a
 * separate view that updates the notes one clue tile at a time, and expects equal cells, notes and
 * texts. The second compares the text shown for every cell before and after a paste or a hint edit
 * on a map whose clue tiles show the map clue. Mouse input is sent as events aimed at cell
 * centres, so both views go through their normal drawing code.
 */
#include "editfixture.h"

#include "hinteditdialog.h"
#include "latin1.h"
#include "map.h"
#include "qx2etileset.h"

#include <QClipboard>
#include <QMouseEvent>

#include <functional>

using namespace EditorTest;
using qx2::Tile;

// The notes' clue sections through the window: every tile keeps the text it
// shows unless the user changes that tile, and an edit of many cells brings
// its clue tiles into the notes as the map's own per-tile operations would.
class TestClueSections : public QObject {
    Q_OBJECT

private slots:
    void init();

    void multiCellEditsAsPerTile_data();
    void multiCellEditsAsPerTile();
    void earlierTilesKeepTheMapClue_data();
    void earlierTilesKeepTheMapClue();
};

namespace {

// Clue tiles alone, a block of them, and floor around: a flood fill from a
// floor cell reaches most of the map, one from the block only the block.
const QPoint ClueCells[] = { { 1, 0 }, { 4, 1 }, { 2, 2 }, { 6, 2 }, { 4, 4 }, { 5, 4 }, { 6, 4 },
                             { 4, 5 }, { 5, 5 }, { 6, 5 }, { 8, 5 }, { 3, 7 } };

// Holds one entry per cell, clue tile or not, row by row, so cell (x, y) is at y * width + x. On
// the 10-cell-wide maps here, (5, 5) is entry 55.
std::vector<std::string> Texts(const qx2::Map& map)
{
    std::vector<std::string> texts;
    for (int y = 0; y < map.mapData.height; ++y) {
        for (int x = 0; x < map.mapData.width; ++x)
            texts.push_back(map.clueForTile(x, y));
    }
    return texts;
}

bool SameCells(const qx2::MapData& a, const qx2::MapData& b)
{
    // The sizes are compared first so that the loops below do not ask the second map for cells it
    // does not have.
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!(a.tileAt(x, y) == b.tileAt(x, y)))
                return false;
        }
    }
    return true;
}

QByteArray Bytes(const std::string& text)
{
    // Converted because QCOMPARE can print a QByteArray when two texts differ.
    return QByteArray::fromStdString(text);
}

// One user action on a map view: the drawing tool, the tile and the cells
// the mouse goes through, or Clear or Cut over a selection.
struct Edit {
    int action;       // the window's tool, or ActClear / ActCut
    uint8_t type;     // the left tile
    uint32_t modifier;
    // Must not be empty. For Clear and Cut exactly the first two are read, the top left corner
    // before the bottom right.
    QVector<QPoint> cells; // press, moves, release; a selection's corners
};

void SendMouse(QX2EditorWidget* view, QEvent::Type type, const QPoint& cell, Qt::MouseButtons held)
{
    // A move carries no button of its own, just the held ones, and a release reports the left
    // button as already up, which is why the caller passes the held buttons separately.
    QMouseEvent event(type, CellCentre(view, cell.x(), cell.y()),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

void Drag(QX2EditorWidget* view, const QVector<QPoint>& cells)
{
    // With a single cell, as for the flood fills, the loop sends nothing and the drag is a press
    // and release on the same spot.
    SendMouse(view, QEvent::MouseButtonPress, cells.first(), Qt::LeftButton);
    for (int i = 1; i < cells.size(); ++i)
        SendMouse(view, QEvent::MouseMove, cells[i], Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, cells.last(), Qt::NoButton);
}

QX2EditorWidget::DrawMode ModeOf(int action)
{
    // Maps the window's tool to the mode set on the reference view. Clear and Cut do not come
    // here, as the test handles them with a selection.
    switch (action) {
    case TesslarMain::ActLine:
        return QX2EditorWidget::DrawLine;
    case TesslarMain::ActRect:
        return QX2EditorWidget::DrawRect;
    case TesslarMain::ActBox:
        return QX2EditorWidget::DrawFill;
    case TesslarMain::ActFlood:
        return QX2EditorWidget::DrawFlood;
    case TesslarMain::ActPathMaker:
        return QX2EditorWidget::DrawPathMaker;
    default:
        return QX2EditorWidget::DrawPencil;
    }
}

}

// Lets QTest keep an Edit in a data column. It has to stand outside any namespace and before the
// first use in addColumn.
Q_DECLARE_METATYPE(Edit)

void TestClueSections::init()
{
    ClearSettings();
    QGuiApplication::clipboard()->clear();
}

void TestClueSections::multiCellEditsAsPerTile_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<Edit>("edit");

    // ClueCells has twelve tiles, so the row with a section for every tile has thirteen markers: 1
    // to 12 are the tiles' texts and 13 is what follows the last marker.
    const std::pair<const char*, const char*> notes[] = {
        { "no markers", "Free notes\n" },
        { "markers in free text",
          "Intro\n[CLUE]\nA\n[CLUE] two\nB\nsaid [CLUE] inline\nC\n[CLUE]\nD\n[CLUE]\nE\n[CLUE]\nF\n[CLUE]\nTail\n" },
        { "fewer sections than tiles", "x\n[CLUE]\nA\n[CLUE]\nB\n[CLUE]\n" },
        { "a section for every tile", "[CLUE]\n1\n[CLUE]\n2\n[CLUE]\n3\n[CLUE]\n4\n[CLUE]\n5\n[CLUE]\n6\n[CLUE]\n7\n"
                                      "[CLUE]\n8\n[CLUE]\n9\n[CLUE]\n10\n[CLUE]\n11\n[CLUE]\n12\n[CLUE]\n13\n" },
        { "damaged", "a\n[CLUE]\nA\n[CLUE]\nB\n[CLUE]" },
    };
    // Several drags go out and come back, such as (1, 1) to (9, 9) to (7, 6), so that a larger
    // shape is passed through before the final one and its extra cells must leave nothing behind
    // in the notes.
    const std::pair<const char*, Edit> edits[] = {
        { "flood fill of floor with clues", { TesslarMain::ActFlood, Tile::Clue, 0, { { 0, 9 } } } },
        { "flood fill of clues with floor", { TesslarMain::ActFlood, Tile::Floor, 0, { { 5, 5 } } } },
        { "filled rectangle of clues", { TesslarMain::ActBox, Tile::Clue, 0, { { 1, 1 }, { 9, 9 }, { 7, 6 } } } },
        { "filled rectangle of walls", { TesslarMain::ActBox, Tile::Wall, 0, { { 0, 0 }, { 9, 9 }, { 6, 5 } } } },
        { "outlined rectangle of clues", { TesslarMain::ActRect, Tile::Clue, 0, { { 0, 1 }, { 8, 8 } } } },
        { "outlined rectangle of floor", { TesslarMain::ActRect, Tile::Floor, 0, { { 2, 0 }, { 5, 7 }, { 6, 5 } } } },
        { "line of clues", { TesslarMain::ActLine, Tile::Clue, 0, { { 0, 3 }, { 9, 0 }, { 9, 8 } } } },
        { "line of floor", { TesslarMain::ActLine, Tile::Floor, 0, { { 1, 0 }, { 8, 5 } } } },
        { "track path over clues and back",
          { TesslarMain::ActPathMaker, Tile::TrainTrack, Tile::TrackEW,
            { { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 2 }, { 4, 2 }, { 4, 3 }, { 4, 4 }, { 4, 5 }, { 5, 5 } } } },
        { "clear", { TesslarMain::ActClear, Tile::Floor, 0, { { 2, 1 }, { 6, 5 } } } },
        { "cut", { TesslarMain::ActCut, Tile::Floor, 0, { { 0, 0 }, { 9, 9 } } } },
    };
    for (const auto& note : notes) {
        // The notes are wrapped in QByteArray because QTest would store a bare character pointer
        // as a QString, which does not fit the column.
        for (const auto& edit : edits)
            QTest::addRow("%s, %s", edit.first, note.first) << QByteArray(note.second) << edit.second;
    }
}

// The reference is a bare view of a copy of the map whose clue tiles go into
// the notes one at a time, each through the map's own operation.
void TestClueSections::multiCellEditsAsPerTile()
{
    QFETCH(QByteArray, notes);
    QFETCH(Edit, edit);
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window, 10, 10);
    qx2::Map* map = view->map;
    for (const QPoint& cell : ClueCells)
        map->mapData.tileAt(cell.x(), cell.y()) = MakeTile(Tile::Clue);
    map->note = notes.toStdString();
    map->clue = "Map clue";
    const std::string notesBefore = map->note;
    // Copies of the cells and notes are kept because the map itself is changed in place by the
    // edit and again by the undo.
    const qx2::MapData cellsBefore = map->mapData;

    qx2::MapRef expected = qx2::MapRef::Adopt(new qx2::Map);
    expected->copyFrom(map);
    QX2EditorWidget reference;
    // Tileset and zoom are taken from the window's view so that the same list of cells leads to
    // the same cells in both.
    reference.setTileset(view->currentTileset());
    reference.setMap(expected.get());
    reference.setZoom(ViewZoom(view));
    // A view by itself just signals that a clue tile came or went; these two handlers bring the
    // notes into line. They can run inside the edit that the clear branch opens, so beginEdit and
    // endEdit must stay paired.
    QObject::connect(&reference, &QX2EditorWidget::clueAdded, [&reference](int x, int y) {
        reference.beginEdit(TesslarHistory::EditTiles);
        reference.map->insertClue(x, y);
        reference.endEdit();
    });
    QObject::connect(&reference, &QX2EditorWidget::clueDeleted, [&reference](int x, int y) {
        reference.beginEdit(TesslarHistory::EditTiles);
        reference.map->deleteClue(x, y);
        reference.endEdit();
    });

    const Tile tile = MakeTile(edit.type, edit.modifier);
    if (edit.action == TesslarMain::ActClear || edit.action == TesslarMain::ActCut) {
        // What Clear does, one cell at a time.
        const QRect cells(edit.cells[0], edit.cells[1]);
        reference.beginEdit(TesslarHistory::EditTiles);
        for (int y = cells.top(); y <= cells.bottom(); ++y) {
            for (int x = cells.left(); x <= cells.right(); ++x)
                reference.putTile(Tile(), x, y, QX2EditorWidget::CombineReplace);
        }
        reference.endEdit();

        Action(*window, TesslarMain::ActSelect)->trigger();
        DragCells(view, edit.cells[0], edit.cells[1]);
        Action(*window, edit.action)->trigger();
    } else {
        reference.setDrawMode(ModeOf(edit.action));
        reference.setLeftTile(tile);
        Drag(&reference, edit.cells);

        Action(*window, edit.action)->trigger();
        // Set after the tool is chosen, so that this tile is the one in use when the drag starts,
        // even if choosing a tool were to change it.
        window->setLeftTile(tile);
        Drag(view, edit.cells);
    }

    QVERIFY(SameCells(map->mapData, expected->mapData));
    // Makes sure the edit did something; two untouched maps would pass the other comparisons as
    // well.
    QVERIFY(!SameCells(map->mapData, cellsBefore));
    QCOMPARE(Bytes(map->note), Bytes(expected->note));
    QCOMPARE(Texts(*map), Texts(*expected));
    // The window must join the cells and all their section changes into one step, which the undo
    // below then takes back completely.
    QCOMPARE(UndoSteps(view), 1);
    QCOMPARE(Beside<QX2ScriptEditor>(*window, "&Notes:")->toPlainText(), fromLatin1String(map->note));

    Action(*window, TesslarMain::ActUndo)->trigger();
    QCOMPARE(Bytes(map->note), Bytes(notesBefore));
    QVERIFY(SameCells(map->mapData, cellsBefore));
}

void TestClueSections::earlierTilesKeepTheMapClue_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QByteArray>("clue");
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<bool>("paste"); // else the hint editor sets the target's text

    const std::pair<const char*, const char*> notes[] = { { "no markers", "Free notes\n" },
                                                          { "empty notes", "" },
                                                          { "one marker", "Intro\n[CLUE]\nrest\n" } };
    const std::pair<const char*, const char*> clues[] = { { "clue with line end", "Map clue\n" },
                                                          { "clue without line end", "Map clue" },
                                                          { "empty clue", "" } };
    for (const auto& note : notes) {
        for (const auto& clue : clues) {
            // The clue tiles stand at (1, 1), (3, 1) and (5, 5). In reading order (7, 8) comes
            // after them, (0, 3) falls between the second and the third, and (5, 5) is the third
            // itself.
            QTest::addRow("paste after the others, %s, %s", note.first, clue.first)
                << QByteArray(note.second) << QByteArray(clue.second) << QPoint(7, 8) << true;
            QTest::addRow("paste between, %s, %s", note.first, clue.first)
                << QByteArray(note.second) << QByteArray(clue.second) << QPoint(0, 3) << true;
            QTest::addRow("set the last tile, %s, %s", note.first, clue.first)
                << QByteArray(note.second) << QByteArray(clue.second) << QPoint(5, 5) << false;
        }
    }
}

// With notes that have no section for them, the clue tiles show the map
// clue; copying one elsewhere, or giving a later one a text, leaves every
// other tile showing what it showed.
void TestClueSections::earlierTilesKeepTheMapClue()
{
    QFETCH(QByteArray, notes);
    QFETCH(QByteArray, clue);
    QFETCH(QPoint, target);
    QFETCH(bool, paste);
    auto window = NewWindow();
    DialogPrompts prompts;
    QX2EditorWidget* view = ClueMapTab(*window, { QPoint(1, 1), QPoint(3, 1), QPoint(5, 5) }, notes.constData());
    qx2::Map* map = view->map;
    map->clue = clue.toStdString();
    // Read after the map clue is set, because the tiles without a section show it.
    const std::vector<std::string> before = Texts(*map);
    const int targetIndex = target.y() * 10 + target.x();

    std::string stored;
    if (paste) {
        Action(*window, TesslarMain::ActSelect)->trigger();
        // Copies the first clue tile, which shows the map clue, so that is the text expected at
        // the target after the paste.
        DragCells(view, QPoint(1, 1), QPoint(1, 1));
        Action(*window, TesslarMain::ActCopy)->trigger();
        DragCells(view, target, target);
        Action(*window, TesslarMain::ActPaste)->trigger();
        stored = map->clue;
    } else {
        Action(*window, TesslarMain::ActHints)->trigger();
        // The answer has to be in place before the click, which opens the dialog and waits for its
        // result.
        prompts.onDialog = [](QDialog* dialog) {
            qobject_cast<HintEditDialog*>(dialog)->setHintText(QStringLiteral("Last tile"));
            return int(QDialog::Accepted);
        };
        ClickCell(view, target.x(), target.y());
        stored = "Last tile";
    }
    // A stored section ends with a line end, so Map clue is expected back as Map clue plus a line
    // end, while an empty text stays empty.
    if (!stored.empty() && stored.back() != '\n')
        stored += '\n';

    const std::vector<std::string> after = Texts(*map);
    // Guards the loop, which uses one index for both lists.
    QCOMPARE(int(after.size()), int(before.size()));
    for (int i = 0; i < int(after.size()); ++i) {
        if (i == targetIndex)
            QCOMPARE(Bytes(after[size_t(i)]), Bytes(stored));
        else
            QCOMPARE(Bytes(after[size_t(i)]), Bytes(before[size_t(i)]));
    }
    // Giving tiles sections of their own copies the map clue into the notes; the clue itself must
    // stay as it was.
    QCOMPARE(map->clue, clue.toStdString());

    // The hint editor shows the first tile's text as before.
    QString shown;
    // Rejecting the dialog lets the test read the text without storing anything.
    prompts.onDialog = [&shown](QDialog* dialog) {
        shown = qobject_cast<HintEditDialog*>(dialog)->hintText();
        return int(QDialog::Rejected);
    };
    // After the paste branch the select tool is still active, while the other branch has already
    // switched to hints.
    if (!Action(*window, TesslarMain::ActHints)->isChecked())
        Action(*window, TesslarMain::ActHints)->trigger();
    ClickCell(view, 1, 1);
    QCOMPARE(shown, fromLatin1String(before[1 * 10 + 1]));
}

TESSLAR_TEST_MAIN(TestClueSections)
#include "tst_cluesections.moc"
