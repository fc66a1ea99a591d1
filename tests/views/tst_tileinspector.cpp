/*
 * Drives a TileInspector through its child widgets, its actions and a few direct calls, then
 * compares the tile stack it holds with the stack or types a case expects. InspectorFixture loads
 * a cell into a fresh inspector and looks up the controls by object name, so a case edits widgets
 * and reads results back from inspector.tile. Most tests are data driven: a _data slot fills a
 * table and the slot of the same name runs once per row. Cases that end in Save or Cancel run the
 * dialog modally, with the edits queued before exec() starts. The save check is tested by calling
 * tryAccept() with a prepared message box answer.
 */
#include "codedtileset.h"
#include "messageboxanswer.h"
#include "qx2etileset.h"
#include "tile.h"
#include "tileinspector.h"
#include "tilestack.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <functional>

using qx2::Tile;

namespace {

// Quib facing East over a directional block over a cloning machine.
Tile Fixture()
{
    // Layers are listed from the top down, with type, direction, flag bits and modifier in that
    // order. The two arrows give the flag bits 0x05, and the 0x0F of the last layer appears as 15
    // in the modifier spin box. The three layers differ in which fields they use, so a value shown
    // for the wrong row stands out.
    return Stack({ { Tile::PlayerQuib, Tile::East },
                   { Tile::DirectionalBlock, Tile::West, Tile::ArrowN | Tile::ArrowS },
                   { Tile::CloningMachine, Tile::North, 0, 0x0F } });
}

QList<int> Types(const Tile& tile)
{
    // Follows below() from the top layer until it returns null, so the result runs from top to
    // terrain. Direction, flags and modifier are left out, which keeps the layer order tests about
    // order alone.
    QList<int> types;
    for (const Tile* t = &tile; t; t = t->below())
        types << t->type;
    return types;
}

// Holds one inspector with a loaded cell and pointers to its controls. The inspector owns those
// widgets, so the pointers are valid as long as the fixture lives.
class InspectorFixture {
public:
    InspectorFixture(const Tile& cell = Fixture())
    {
        inspector.setTileset(&coded.tileset);
        inspector.loadTile(cell);
        // The lookups go by type and object name, and findChild returns null when nothing matches.
        // Renaming a control in the inspector therefore still compiles and shows up here only when
        // a test uses the pointer.
        list = inspector.findChild<QListWidget*>("layerList");
        typeCombo = inspector.findChild<QComboBox*>("typeCombo");
        typeSpin = inspector.findChild<QSpinBox*>("typeSpin");
        modifierSpin = inspector.findChild<QSpinBox*>("modifierSpin");
        directionCombo = inspector.findChild<QComboBox*>("directionCombo");
        directionSpin = inspector.findChild<QSpinBox*>("directionSpin");
        flagsGroup = inspector.findChild<QGroupBox*>("flagsGroup");
        // The box index is the bit number: flagBox0 stands for 0x01 and flagBox7 for 0x80.
        for (int i = 0; i < 8; ++i)
            flags[i] = inspector.findChild<QCheckBox*>(QStringLiteral("flagBox%1").arg(i));
        addLayer = inspector.findChild<QAction*>("addLayerAction");
        removeLayer = inspector.findChild<QAction*>("removeLayerAction");
        moveUp = inspector.findChild<QAction*>("moveUpAction");
        moveDown = inspector.findChild<QAction*>("moveDownAction");
    }

    QStringList rowTexts() const
    {
        QStringList texts;
        for (int r = 0; r < list->count(); ++r)
            texts << list->item(r)->text();
        return texts;
    }

    // Builds the expected row texts from the tile itself, without looking at the list widget.
    // Comparing this with rowTexts() shows whether the list was refreshed after an edit, whatever
    // the edit was.
    QStringList layerNames() const
    {
        QStringList names;
        for (const Tile* t = &inspector.tile; t; t = t->below())
            names << QX2ETileset::getName(t);
        return names;
    }

    // Relies on "Other:" being the last entry of both the type and the direction list. Choosing it
    // is what enables the matching spin box.
    void chooseOther(QComboBox* combo) { combo->setCurrentIndex(combo->count() - 1); }

    // Declared before the inspector, which is given a pointer to this tileset. Members are
    // destroyed in reverse order, so the tileset outlives the dialog that uses it.
    CodedTileset coded;
    TileInspector inspector;
    QListWidget* list = nullptr;
    QComboBox* typeCombo = nullptr;
    QSpinBox* typeSpin = nullptr;
    QSpinBox* modifierSpin = nullptr;
    QComboBox* directionCombo = nullptr;
    QSpinBox* directionSpin = nullptr;
    QGroupBox* flagsGroup = nullptr;
    QCheckBox* flags[8] = {};
    QAction* addLayer = nullptr;
    QAction* removeLayer = nullptr;
    QAction* moveUp = nullptr;
    QAction* moveDown = nullptr;
};

using Edit = std::function<void(InspectorFixture&)>;

}

// Lets Edit and Tile be stored in a QVariant, which addColumn and QFETCH need for test data. The
// macro has to stand outside any namespace and before the first addColumn that uses the type.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(qx2::Tile)

class TestTileInspector : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in this order and calls a _data slot before the test whose
    // name it extends, so the two names must stay in step.
    void construction();
    void showsEveryLayer_data();
    void showsEveryLayer();
    void editsEachFieldAndSaves_data();
    void editsEachFieldAndSaves();
    void cancelKeepsNothing();
    void layerCommands_data();
    void layerCommands();
    void typeWithoutLowerHidesAndRestoresLayers();
    void flagLabelsFollowType_data();
    void flagLabelsFollowType();
    void saveChecksTypes_data();
    void saveChecksTypes();
};

void TestTileInspector::construction()
{
    InspectorFixture f(Stack({ { Tile::Floor } }));
    QCOMPARE(f.inspector.windowTitle(), QStringLiteral("Tile Inspector"));
    QVERIFY(!f.inspector.windowIcon().isNull());
    for (QAction* action : { f.addLayer, f.removeLayer, f.moveUp, f.moveDown })
        QVERIFY2(action && !action->icon().isNull(), qPrintable(action->text()));
    QCOMPARE(f.addLayer->text(), QStringLiteral("&Add Layer"));
    QCOMPARE(f.moveDown->statusTip(), QStringLiteral("Move the current level down in the level list"));

    // Every type but the three modifier prefixes, a separator and "Other:".
    QCOMPARE(f.typeCombo->count(), 146);
    // findData returns -1 for a value that is not in the list. Types are looked up by the number
    // stored with an entry, not by position, because the left-out prefixes make the two differ.
    QCOMPARE(f.typeCombo->findData(int(Tile::Modifier16)), -1);
    QCOMPARE(f.typeCombo->itemText(f.typeCombo->findData(int(Tile::Hook))), QStringLiteral("Hook"));
    QCOMPARE(f.typeCombo->itemText(145), QStringLiteral("Other:"));
    QCOMPARE(f.modifierSpin->displayIntegerBase(), 16);
    // A spin box starts with the range 0 to 99, which would clip a modifier. The full int range is
    // needed to carry all 32 bits, those with the highest bit set appearing as negative numbers.
    QCOMPARE(f.modifierSpin->minimum(), std::numeric_limits<int>::min());
    QCOMPARE(f.modifierSpin->maximum(), std::numeric_limits<int>::max());
    QCOMPARE(f.list->iconSize(), QSize(32, 32));
    QVERIFY(!f.list->item(0)->icon().isNull());

    // Without a cell: the Floor of construction, its controls off.
    TileInspector fresh;
    QVERIFY(fresh.tile == Tile());
    QVERIFY(!fresh.findChild<QComboBox*>("directionCombo")->isEnabled());
    QVERIFY(!fresh.findChild<QGroupBox*>("flagsGroup")->isEnabled());
    QCOMPARE(fresh.findChild<QCheckBox*>("flagBox7")->text(), QStringLiteral("Flag 0x80"));
}

void TestTileInspector::showsEveryLayer_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("modifier");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("flagBits");
    QTest::addColumn<bool>("directionEnabled");
    QTest::addColumn<bool>("upEnabled");
    QTest::addColumn<bool>("downEnabled");

    // The last two columns follow from the place in the stack: the top layer can go down but not
    // up.
    QTest::newRow("top") << 0 << int(Tile::PlayerQuib) << 0 << int(Tile::East) << 0 << true << false << true;
    // The middle layer can go up but not down, since only the terrain lies beneath it and the
    // terrain keeps its place.
    QTest::newRow("middle") << 1 << int(Tile::DirectionalBlock) << 0 << int(Tile::West) << 0x05 << true
                            << true << false;
    QTest::newRow("terrain") << 2 << int(Tile::CloningMachine) << 15 << int(Tile::North) << 0 << false
                             << false << false;
}

void TestTileInspector::showsEveryLayer()
{
    QFETCH(int, row);
    QFETCH(int, type);
    QFETCH(int, modifier);
    QFETCH(int, direction);
    QFETCH(int, flagBits);
    QFETCH(bool, directionEnabled);
    QFETCH(bool, upEnabled);
    QFETCH(bool, downEnabled);

    InspectorFixture f;
    QCOMPARE(f.list->count(), 3);
    QCOMPARE(f.rowTexts(), QStringList({ "Quib - East", "Directional Block - North/South - West",
                                         "Cloning Machine - Any" }));
    f.list->setCurrentRow(row);
    QCOMPARE(f.typeCombo->currentData().toInt(), type);
    QCOMPARE(f.typeSpin->value(), type);
    // The number is shown but locked while the type comes from the list; it opens only after
    // "Other:" is chosen.
    QVERIFY(!f.typeSpin->isEnabled());
    QCOMPARE(f.modifierSpin->value(), modifier);
    QCOMPARE(f.directionCombo->currentData().toInt(), direction);
    QCOMPARE(f.directionSpin->value(), direction);
    QCOMPARE(f.directionCombo->isEnabled(), directionEnabled);
    QVERIFY(!f.directionSpin->isEnabled());
    // Checks each box against its bit. For the middle row, 0x05 means that boxes 0 and 2 are
    // checked and the other six are not.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(f.flags[i]->isChecked(), bool(flagBits & (1 << i)));
    QCOMPARE(f.moveUp->isEnabled(), upEnabled);
    QCOMPARE(f.moveDown->isEnabled(), downEnabled);
    // Showing a layer changes nothing.
    QVERIFY(f.inspector.tile == Fixture());
}

void TestTileInspector::editsEachFieldAndSaves_data()
{
    QTest::addColumn<int>("row");
    // The edit is stored as a function in the table, so one test body can run quite different
    // widget actions. It takes the fixture as an argument because the fixture does not exist yet
    // when the table is built.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Tile>("expected");

    QTest::newRow("type from the list")
        << 0 << Edit([](InspectorFixture& f) { f.typeCombo->setCurrentIndex(f.typeCombo->findData(int(Tile::Ship))); })
        << Stack({ { Tile::Ship, Tile::East },
                   { Tile::DirectionalBlock, Tile::West, 0x05 },
                   { Tile::CloningMachine, Tile::North, 0, 0x0F } });
    QTest::newRow("type by number")
        << 2 << Edit([](InspectorFixture& f) {
               f.chooseOther(f.typeCombo);
               // A failed QVERIFY returns from this lambda alone. The caller still goes on to
               // click Save, so the modal dialog closes and the test does not hang.
               QVERIFY(f.typeSpin->isEnabled());
               f.typeSpin->setValue(Tile::Unnamed145);
           })
        << Stack({ { Tile::PlayerQuib, Tile::East },
                   { Tile::DirectionalBlock, Tile::West, 0x05 },
                   { Tile::Unnamed145, Tile::North, 0, 0x0F } });
    // The spin box works on a signed int, so -1 is the way to enter 0xFFFFFFFF; the tile must keep
    // the same bit pattern.
    QTest::newRow("modifier with every bit set")
        << 2 << Edit([](InspectorFixture& f) { f.modifierSpin->setValue(-1); })
        << Stack({ { Tile::PlayerQuib, Tile::East },
                   { Tile::DirectionalBlock, Tile::West, 0x05 },
                   { Tile::CloningMachine, Tile::North, 0, 0xFFFFFFFF } });
    QTest::newRow("modifier typed in hexadecimal")
        << 0 << Edit([](InspectorFixture& f) {
               // Selecting the old text first makes the typed digits replace it instead of being
               // added to it. The digits are read in base 16, so "1a2b" gives 0x1A2B.
               f.modifierSpin->selectAll();
               QTest::keyClicks(f.modifierSpin, "1a2b");
           })
        << Stack({ { Tile::PlayerQuib, Tile::East, 0, 0x1A2B },
                   { Tile::DirectionalBlock, Tile::West, 0x05 },
                   { Tile::CloningMachine, Tile::North, 0, 0x0F } });
    QTest::newRow("direction from the list")
        << 0 << Edit([](InspectorFixture& f) { f.directionCombo->setCurrentIndex(f.directionCombo->findData(int(Tile::South))); })
        << Stack({ { Tile::PlayerQuib, Tile::South },
                   { Tile::DirectionalBlock, Tile::West, 0x05 },
                   { Tile::CloningMachine, Tile::North, 0, 0x0F } });
    QTest::newRow("direction by number")
        << 1 << Edit([](InspectorFixture& f) {
               f.chooseOther(f.directionCombo);
               QVERIFY(f.directionSpin->isEnabled());
               f.directionSpin->setValue(200);
           })
        << Stack({ { Tile::PlayerQuib, Tile::East },
                   { Tile::DirectionalBlock, 200, 0x05 },
                   { Tile::CloningMachine, Tile::North, 0, 0x0F } });
    // Clicking toggles a bit and leaves the others alone. From 0x05, box 0 clears 0x01 and box 3
    // sets 0x08, which leaves 0x0C.
    QTest::newRow("flags")
        << 1 << Edit([](InspectorFixture& f) {
               f.flags[0]->click();
               f.flags[3]->click();
           })
        << Stack({ { Tile::PlayerQuib, Tile::East },
                   { Tile::DirectionalBlock, Tile::West, 0x0C },
                   { Tile::CloningMachine, Tile::North, 0, 0x0F } });
}

void TestTileInspector::editsEachFieldAndSaves()
{
    QFETCH(int, row);
    QFETCH(Edit, edit);
    QFETCH(Tile, expected);

    // Run modally, as the main window does, and edit from inside.
    InspectorFixture f;
    // The timer must be set before exec(), which blocks until the dialog closes. It fires inside
    // the event loop of exec(), and the click at its end is what lets exec() return. Capturing by
    // reference works because the locals are still alive at that point.
    QTimer::singleShot(0, &f.inspector, [&] {
        f.list->setCurrentRow(row);
        edit(f);
        // No message box answer is prepared here, so the types used in the table must be ones that
        // Save accepts without asking.
        f.inspector.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    });
    QCOMPARE(f.inspector.exec(), int(QDialog::Accepted));
    QVERIFY(f.inspector.tile == expected);
    // The list follows each change.
    QCOMPARE(f.rowTexts(), f.layerNames());
}

void TestTileInspector::cancelKeepsNothing()
{
    const Tile cell = Fixture();
    InspectorFixture f(cell);
    QTimer::singleShot(0, &f.inspector, [&] {
        f.typeCombo->setCurrentIndex(f.typeCombo->findData(int(Tile::Wall)));
        f.inspector.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    QCOMPARE(f.inspector.exec(), int(QDialog::Rejected));
    // The comparison is with the cell handed to the inspector, not with inspector.tile: editing
    // and cancelling must leave the caller's tile as it was.
    QVERIFY(cell == Fixture());
}

void TestTileInspector::layerCommands_data()
{
    QTest::addColumn<Tile>("cell");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<int>("currentRow");

    // Three distinct types with default fields, so every change of order is visible in the list of
    // types.
    const Tile three = Stack({ { Tile::PlayerQuib }, { Tile::DirtBlock }, { Tile::Ice } });
    // A new layer is an ICQuib placed above the current one. It takes over the current row number,
    // so the selection stays at 0 while the Floor moves to row 1.
    QTest::newRow("add over a lone floor") << Stack({ { Tile::Floor } }) << 0 << "add"
                                           << QList<int>({ Tile::ICQuib, Tile::Floor }) << 0;
    QTest::newRow("add in the middle") << three << 1 << "add"
                                       << QList<int>({ Tile::PlayerQuib, Tile::ICQuib, Tile::DirtBlock, Tile::Ice }) << 1;
    // A cell cannot become empty: removing its sole layer leaves a Floor in its place.
    QTest::newRow("remove a lone terrain") << Stack({ { Tile::Wall } }) << 0 << "remove"
                                           << QList<int>({ Tile::Floor }) << 0;
    // The row number stays at 1 and now points to the layer that was beneath the removed one, here
    // the Ice.
    QTest::newRow("remove the middle of three") << three << 1 << "remove"
                                                << QList<int>({ Tile::PlayerQuib, Tile::Ice }) << 1;
    QTest::newRow("remove the top") << three << 0 << "remove"
                                    << QList<int>({ Tile::DirtBlock, Tile::Ice }) << 0;
    // The bottom layer is replaced by a Floor instead of being dropped, so the Ant still has
    // something beneath it.
    QTest::newRow("remove the terrain of two") << Stack({ { Tile::Ant }, { Tile::Wall } }) << 1 << "remove"
                                               << QList<int>({ Tile::Ant, Tile::Floor }) << 1;
    // The selection follows the moved layer, from row 0 to row 1, so repeated commands act on the
    // same layer.
    QTest::newRow("move the top down") << three << 0 << "down"
                                       << QList<int>({ Tile::DirtBlock, Tile::PlayerQuib, Tile::Ice }) << 1;
    QTest::newRow("move the middle up") << three << 1 << "up"
                                        << QList<int>({ Tile::DirtBlock, Tile::PlayerQuib, Tile::Ice }) << 0;
    // Both refused moves expect the stack and the selection to be unchanged.
    QTest::newRow("the terrain does not move") << three << 2 << "up"
                                               << QList<int>({ Tile::PlayerQuib, Tile::DirtBlock, Tile::Ice }) << 2;
    QTest::newRow("nothing moves below the terrain") << three << 1 << "down"
                                                     << QList<int>({ Tile::PlayerQuib, Tile::DirtBlock, Tile::Ice }) << 1;
}

void TestTileInspector::layerCommands()
{
    QFETCH(Tile, cell);
    QFETCH(int, row);
    QFETCH(QString, command);
    QFETCH(QList<int>, types);
    QFETCH(int, currentRow);

    InspectorFixture f(cell);
    f.list->setCurrentRow(row);
    if (command == "add")
        f.addLayer->trigger();
    else if (command == "remove")
        f.removeLayer->trigger();
    else if (command == "up")
        f.inspector.moveLayerUp();
    else
        f.inspector.moveLayerDown();

    QCOMPARE(Types(f.inspector.tile), types);
    QCOMPARE(f.list->currentRow(), currentRow);
    QCOMPARE(f.rowTexts(), f.layerNames());
    // The editing controls must show the layer that is current after the command, not the one that
    // was current before it.
    QCOMPARE(f.typeSpin->value(), types[currentRow]);
}

void TestTileInspector::typeWithoutLowerHidesAndRestoresLayers()
{
    InspectorFixture f;
    QVERIFY(f.moveDown->isEnabled());
    // A Wall takes no lower layer, so the stack shrinks to one row and the tile to one layer. The
    // two lower layers are set aside, not lost, as the change back to a Quib shows.
    f.typeCombo->setCurrentIndex(f.typeCombo->findData(int(Tile::Wall)));
    QCOMPARE(f.list->count(), 1);
    QCOMPARE(f.rowTexts(), QStringList({ "Wall" }));
    QVERIFY(!f.moveDown->isEnabled());
    QCOMPARE(Types(f.inspector.tile), QList<int>({ Tile::Wall }));
    // The call goes past the disabled action to show that the hidden layers cannot be reached by a
    // move while the Wall is on top.
    f.inspector.moveLayerDown();
    QCOMPARE(Types(f.inspector.tile), QList<int>({ Tile::Wall }));

    f.typeCombo->setCurrentIndex(f.typeCombo->findData(int(Tile::PlayerQuib)));
    QCOMPARE(f.list->count(), 3);
    // Comparing whole tiles also covers the direction, flags and modifier of the restored layers,
    // and the East direction of the top, which has to survive both type changes.
    QVERIFY(f.inspector.tile == Fixture());

    // A new type that needs a lower layer gets a Floor under it.
    InspectorFixture lone(Stack({ { Tile::Wall } }));
    lone.typeCombo->setCurrentIndex(lone.typeCombo->findData(int(Tile::Ant)));
    QCOMPARE(Types(lone.inspector.tile), QList<int>({ Tile::Ant, Tile::Floor }));
    QCOMPARE(lone.list->count(), 2);
}

void TestTileInspector::flagLabelsFollowType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("labels");

    // The fallback label is the bit value in hexadecimal. Types with named flags replace the first
    // few of these and keep the rest.
    const QStringList plain { "Flag 0x1", "Flag 0x2", "Flag 0x4", "Flag 0x8",
                              "Flag 0x10", "Flag 0x20", "Flag 0x40", "Flag 0x80" };
    QTest::newRow("panel") << int(Tile::PanelCanopy) << true
                           << QStringList({ "Panel &North", "Panel &East", "Panel &South", "Panel &West",
                                            "&Canopy", "Flag 0x20", "Flag 0x40", "Flag 0x80" });
    QTest::newRow("directional block") << int(Tile::DirectionalBlock) << true
                                       << QStringList({ "Arrow &North", "Arrow &East", "Arrow &South",
                                                        "Arrow &West", "Flag 0x10", "Flag 0x20",
                                                        "Flag 0x40", "Flag 0x80" });
    QTest::newRow("wall") << int(Tile::Wall) << false << plain;
}

void TestTileInspector::flagLabelsFollowType()
{
    QFETCH(int, type);
    QFETCH(bool, enabled);
    QFETCH(QStringList, labels);

    // Through a layer of that type and through a type change alike.
    for (bool viaChange : { false, true }) {
        // The second pass starts from Ice, which is none of the tested types, so the type change
        // is a real one for each row. The flag bits 0x81 set the first and the last box and must
        // be kept through that change.
        InspectorFixture f(Stack({ { viaChange ? int(Tile::Ice) : type, Tile::North, 0x81 } }));
        if (viaChange)
            f.typeCombo->setCurrentIndex(f.typeCombo->findData(type));
        QCOMPARE(f.flagsGroup->isEnabled(), enabled);
        QStringList shown;
        for (QCheckBox* box : f.flags)
            shown << box->text();
        QCOMPARE(shown, labels);
        // The boxes show the bits even where they cannot be changed.
        QVERIFY(f.flags[0]->isChecked() && f.flags[7]->isChecked());
    }
}

void TestTileInspector::saveChecksTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    const QString invalid = "Invalid tile type (%1).  Tile type must not be a modifier tile.";
    const QString range = "Tile type (%1) is outside the range of known tile types. This may cause random "
                          "and unexpected behavior, including crashes and possible data corruption, when "
                          "loading the map in Brickbolt 2.";
    // A modifier prefix is refused outright: the answer is Ok, yet the dialog is not accepted. One
    // row puts it on top and the next at the bottom, since the check has to cover the whole stack.
    QTest::newRow("modifier prefix on top") << 119 << 0 << int(QMessageBox::Ok) << "Invalid Tile"
                                            << invalid.arg(119) << false;
    QTest::newRow("modifier prefix as terrain") << 120 << 2 << int(QMessageBox::Ok) << "Invalid Tile"
                                                << invalid.arg(120) << false;
    // An unknown type is a warning, not a refusal, so the button decides: Cancel keeps the dialog
    // open and Ok accepts the tile.
    QTest::newRow("unknown type, cancelled") << 200 << 1 << int(QMessageBox::Cancel) << "Tile out of range"
                                             << range.arg(200) << false;
    QTest::newRow("unknown type, confirmed") << 147 << 0 << int(QMessageBox::Ok) << "Tile out of range"
                                             << range.arg(147) << true;
}

void TestTileInspector::saveChecksTypes()
{
    QFETCH(int, type);
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, accepted);

    InspectorFixture f;
    f.list->setCurrentRow(row);
    f.chooseOther(f.typeCombo);
    f.typeSpin->setValue(type);
    // The typed number goes into the tile at once, before any check. For rows below the top, the
    // top layer must still be the Quib, which shows that the edit went to the selected layer.
    QCOMPARE(int(f.inspector.tile.type), row == 0 ? type : int(Tile::PlayerQuib));

    MessageBoxAnswer box;
    // The answer has to be in place before tryAccept(), which shows the message box and acts on
    // the button within the same call.
    box.answerNext(QMessageBox::StandardButton(answer));
    f.inspector.tryAccept();
    QVERIFY(box.seen);
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, text);
    // The dialog was not run with exec(), and the result of a new QDialog is Rejected. A refused
    // save therefore leaves that value untouched, while an accepted one sets Accepted.
    QCOMPARE(f.inspector.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

// Creates the QApplication that widgets need and runs the test slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTileInspector)
#include "tst_tileinspector.moc"
