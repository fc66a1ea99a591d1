#include "mainwindowfixture.h"

#include "tilelistwidget.h"

#include <QClipboard>
#include <QDesktopWidget>
#include <QScreen>
#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QToolBox>

using namespace EditorTest;

class TestTesslarMain : public QObject {
    Q_OBJECT

private slots:
    void init();

    void actions_data();
    void actions();
    void menusToolbarsAndDocks();
    void paletteDockPages_data();
    void paletteDockPages();
    void firstStart();
    void storedZoom_data();
    void storedZoom();
    void storedTileScale_data();
    void storedTileScale();
    void storedViewToggles();
    void storedWindowSize_data();
    void storedWindowSize();
    void floatingDocksComeBackOnScreen_data();
    void floatingDocksComeBackOnScreen();
};

namespace {

// The texts of a menu's or toolbar's actions, a separator as "|".
QStringList Texts(const QList<QAction*>& actions)
{
    // Keeps the order of the actions. A submenu appears under its title like any other action, so
    // "&Zoom" stands among the plain entries.
    QStringList texts;
    for (QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

QMenu* MenuTitled(QWidget* bar, const QString& title)
{
    // Works for a menu bar and for a menu, since both are widgets with actions. The title must
    // match with its ampersand, and an action without a menu is passed over even if its text fits.
    for (QAction* action : bar->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

QString CheckedText(QActionGroup* group)
{
    // Nothing checked gives an empty text, which the tile scale row "3 kept" relies on.
    QAction* checked = group->checkedAction();
    return checked ? checked->text() : QString();
}

}

void TestTesslarMain::init()
{
    ClearSettings();
    // The actions table expects Paste to be disabled in every state, so nothing may be left on the
    // clipboard.
    QGuiApplication::clipboard()->clear();
}

void TestTesslarMain::actions_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("checkable");
    // Enabled with no tab, with a map tab and with a script tab.
    QTest::addColumn<bool>("noTab");
    QTest::addColumn<bool>("mapTab");
    QTest::addColumn<bool>("scriptTab");

    struct Row {
        int number;
        const char* text;
        const char* shortcut;
        const char* group;
        bool noTab, mapTab, scriptTab;
    };
    const Row rows[] = {
        { TesslarMain::ActNewMap, "&New Map...", "F2", "", true, true, true },
        { TesslarMain::ActNewScript, "N&ew Script...", "Shift+F2", "", true, true, true },
        { TesslarMain::ActOpen, "&Open...", "Ctrl+O", "", true, true, true },
        { TesslarMain::ActImportQX1, "&Import QX1 Map...", "Ctrl+Shift+O", "", true, true, true },
        { TesslarMain::ActSave, "&Save", "Ctrl+S", "", false, true, true },
        { TesslarMain::ActSaveAs, "Save &As...", "Ctrl+Shift+S", "", false, true, true },
        { TesslarMain::ActCloseTab, "Close &Tab", "Ctrl+W", "", false, true, true },
        { TesslarMain::ActCloseGame, "&Close Game", "Ctrl+Shift+W", "", false, false, false },
        { TesslarMain::ActReport, "Generate &Report", "", "", false, false, false },
        { TesslarMain::ActExit, "E&xit", "", "", true, true, true },
        { TesslarMain::ActSelect, "&Select", "Ctrl+A", "modes", false, true, false },
        { TesslarMain::ActCut, "Cu&t", "Ctrl+X", "", false, false, false },
        { TesslarMain::ActCopy, "&Copy", "Ctrl+C", "", false, false, false },
        { TesslarMain::ActPaste, "&Paste", "Ctrl+V", "", false, false, false },
        { TesslarMain::ActClear, "C&lear", "Del", "", false, false, false },
        { TesslarMain::ActUndo, "&Undo", "Ctrl+Z", "", false, false, false },
        { TesslarMain::ActRedo, "&Redo", "Ctrl+Shift+Z", "", false, false, false },
        { TesslarMain::ActPencil, "&Pencil", "Ctrl+P", "tools", false, true, false },
        { TesslarMain::ActLine, "&Line", "Ctrl+L", "tools", false, true, false },
        { TesslarMain::ActRect, "&Rectangle", "Ctrl+R", "tools", false, true, false },
        { TesslarMain::ActBox, "&Box", "Ctrl+B", "tools", false, true, false },
        { TesslarMain::ActFlood, "&Flood Fill", "Ctrl+F", "tools", false, true, false },
        { TesslarMain::ActPathMaker, "Path &Maker", "Ctrl+M", "tools", false, true, false },
        { TesslarMain::ActWires, "Draw &Wires", "Ctrl+T", "modes", false, true, false },
        { TesslarMain::ActHints, "Edit &Hints", "Ctrl+H", "modes", false, true, false },
        { TesslarMain::ActInspect, "&Inspect Tiles", "Ctrl+I", "modes", false, true, false },
        { TesslarMain::ActToggle, "&Toggle ", "Ctrl+G", "", false, true, false },
        { TesslarMain::ActViewViewport, "Show Game &Viewport", "", "view", true, true, true },
        { TesslarMain::ActViewMonsterPaths, "Show Mo&nster Paths", "", "view", true, true, true },
        { TesslarMain::ActZoom200, "200%", "Ctrl+2", "zoom", true, true, true },
        { TesslarMain::ActZoom150, "150%", "Ctrl+3", "zoom", true, true, true },
        { TesslarMain::ActZoom100, "&100%", "Ctrl+1", "zoom", true, true, true },
        { TesslarMain::ActZoom75, "75%", "Ctrl+4", "zoom", true, true, true },
        { TesslarMain::ActZoom50, "50%", "Ctrl+5", "zoom", true, true, true },
        { TesslarMain::ActZoom25, "25%", "Ctrl+6", "zoom", true, true, true },
        { TesslarMain::ActZoom12, "12.5%", "Ctrl+7", "zoom", true, true, true },
        { TesslarMain::ActZoomCustom, "&Custom...", "Ctrl+9", "zoom", true, true, true },
        { TesslarMain::ActZoomFit, "&Fit window", "Ctrl+0", "zoom", true, true, true },
        { TesslarMain::ActTestQX2, "&Test in QX2", "F5", "", false, true, false },
        { TesslarMain::ActTestPixa, "Test in &Pixaweb", "F6", "", false, true, false },
        { TesslarMain::ActSetupTesting, "&Setup Testing...", "", "", true, true, true },
        { TesslarMain::ActAbout, "&About Tesslar", "", "", true, true, true },
        { TesslarMain::ActScriptReference, "&Q2G Scripting Reference", "", "", true, true, true },
        { TesslarMain::ActReloadScript, "&Reload Game Script", "", "", true, true, true },
        { TesslarMain::ActEditScript, "&Edit Game Script", "", "", true, true, true },
    };
    for (const Row& row : rows) {
        const QString group = QLatin1String(row.group);
        QTest::addRow("%d %s", row.number, row.text)
            << row.number << QString::fromLatin1(row.text) << QString::fromLatin1(row.shortcut) << group
            << !group.isEmpty() << row.noTab << row.mapTab << row.scriptTab;
    }
}

void TestTesslarMain::actions()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(QString, group);
    QFETCH(bool, checkable);
    QFETCH(bool, noTab);
    QFETCH(bool, mapTab);
    QFETCH(bool, scriptTab);

    auto window = NewWindow();
    QAction* action = MainWindowProbe::action(*window, number);
    QCOMPARE(action->text(), text);
    // Finding the same action by its text shows that the text leads to this one. Texts are
    // compared exactly, down to the space at the end of "&Toggle ".
    QCOMPARE(ActionByText(*window, text), action);
    // Portable text reads "Ctrl+S" the same way on every platform and in every language. An empty
    // string gives an empty sequence, equal to that of an action without a shortcut.
    QCOMPARE(action->shortcut(), QKeySequence::fromString(shortcut, QKeySequence::PortableText));
    QVERIFY(!action->statusTip().isEmpty());
    QCOMPARE(action->isCheckable(), checkable);
    // Being a child of the window lets findChildren reach the action and ties its lifetime to the
    // window.
    QCOMPARE(action->parent(), window.get());

    QActionGroup* tools = MainWindowProbe::drawToolGroup(*window);
    QActionGroup* modes = MainWindowProbe::modeToolGroup(*window);
    // Comparing two truth values covers both sides: a tool must be in the group, and any other
    // action must be outside it.
    QCOMPARE(action->actionGroup() == tools, group == QLatin1String("tools"));
    QCOMPARE(action->actionGroup() == modes, group == QLatin1String("modes"));
    // The zoom group is recognised by its size, the nine rows 29 to 37. Tools has six rows and
    // modes four, so adding an action to a group can upset this check.
    QCOMPARE(action->actionGroup() && action->actionGroup()->actions().size() == 9,
             group == QLatin1String("zoom"));
    if (group == QLatin1String("zoom"))
        QVERIFY(action->actionGroup()->isExclusive());
    QVERIFY(tools->isExclusive());
    // In an exclusive group the user cannot switch the checked action off. Modes must allow that,
    // as none of them is checked at the start.
    QVERIFY(!modes->isExclusive());
    // Exactly three actions start checked: the pencil, the viewport overlay and 100% zoom.
    QCOMPARE(action->isChecked(), number == TesslarMain::ActPencil || number == TesslarMain::ActViewViewport
                                      || number == TesslarMain::ActZoom100);

    // The three states are reached one after the other in the same window, so the script state
    // means a script in front with the map still open behind it.
    QCOMPARE(action->isEnabled(), noTab);
    NewMapTab(*window);
    QCOMPARE(action->isEnabled(), mapTab);
    window->addScriptEditor(QString());
    QCOMPARE(action->isEnabled(), scriptTab);
}

void TestTesslarMain::menusToolbarsAndDocks()
{
    auto window = NewWindow();
    QMenuBar* bar = window->menuBar();
    QCOMPARE(Texts(bar->actions()), QStringList({ "&File", "&Edit", "&Tools", "&View", "Te&st", "&Help" }));
    QCOMPARE(Texts(MenuTitled(bar, "&File")->actions()),
             QStringList({ "&New Map...", "N&ew Script...", "|", "&Open...", "&Import QX1 Map...", "Open &Recent", "|",
                           "&Save", "Save &As...", "Close &Tab", "&Close Game", "|", "Generate &Report", "|",
                           "E&xit" }));
    // Order and separators count here, so moving an entry within a menu fails just as dropping one
    // does.
    QCOMPARE(Texts(MenuTitled(bar, "&Edit")->actions()),
             QStringList({ "&Undo", "&Redo", "|", "&Select", "Cu&t", "&Copy", "&Paste", "|", "C&lear" }));
    QCOMPARE(Texts(MenuTitled(bar, "&Tools")->actions()),
             QStringList({ "&Pencil", "&Line", "&Rectangle", "&Box", "&Flood Fill", "Path &Maker", "|",
                           "Draw &Wires", "Edit &Hints", "&Inspect Tiles", "|", "&Toggle " }));
    // Kept in a variable because its submenus are looked up in it by the same function that
    // searches the bar.
    QMenu* view = MenuTitled(bar, "&View");
    QCOMPARE(Texts(view->actions()), QStringList({ "Show Game &Viewport", "Show Mo&nster Paths", "|", "&Toolbox",
                                                   "|", "Tile&set", "&Zoom" }));
    QCOMPARE(Texts(MenuTitled(view, "&Toolbox")->actions()),
             QStringList({ "Game", "Map Properties", "Tiles - Sorted", "All Tiles" }));
    QCOMPARE(Texts(MenuTitled(view, "&Zoom")->actions()),
             QStringList({ "200%", "150%", "&100%", "75%", "50%", "25%", "12.5%", "&Custom...", "&Fit window" }));
    // Compared as a pointer: the menu has to be the very one the window keeps as its tileset menu,
    // whatever entries it has.
    QCOMPARE(MenuTitled(view, "Tile&set"), MainWindowProbe::tilesetMenu(*window));
    QCOMPARE(Texts(MenuTitled(bar, "Te&st")->actions()),
             QStringList({ "&Test in QX2", "Test in &Pixaweb", "|", "&Setup Testing..." }));
    // Reload and Edit Game Script, numbers 43 and 44, follow the Help actions in the numbering but
    // have no place in this menu.
    QCOMPARE(Texts(MenuTitled(bar, "&Help")->actions()),
             QStringList({ "&About Tesslar", "|", "&Q2G Scripting Reference" }));

    // Toolbars and docks are found by object name, which is also what QMainWindow::saveState goes
    // by, so these names should stay stable.
    auto* mainBar = window->findChild<QToolBar*>("ToolbarMain");
    QCOMPARE(mainBar->windowTitle(), QStringLiteral("Main"));
    QCOMPARE(Texts(mainBar->actions()), QStringList({ "&New Map...", "&Open...", "&Save", "|", "&Undo", "&Redo", "|",
                                                      "&Select", "Cu&t", "&Copy", "&Paste" }));
    auto* toolsBar = window->findChild<QToolBar*>("ToolbarTools");
    QCOMPARE(toolsBar->windowTitle(), QStringLiteral("Tools"));
    QCOMPARE(Texts(toolsBar->actions()),
             QStringList({ "&Pencil", "&Line", "&Rectangle", "&Box", "&Flood Fill", "Path &Maker", "|", "Draw &Wires",
                           "Edit &Hints", "&Inspect Tiles", "|", "&Toggle " }));

    // All four docks share one tabbed stack in the left area, the game dock
    // in front.
    auto* game = window->findChild<QDockWidget*>("GameDock");
    QCOMPARE(game->windowTitle(), QStringLiteral("Game"));
    QCOMPARE(window->dockWidgetArea(game), Qt::LeftDockWidgetArea);
    QStringList stacked;
    // tabifiedDockWidgets leaves out the dock it is asked about, so four stacked docks give three
    // names. They are sorted because the order within the stack is not what is checked.
    for (QDockWidget* dock : window->tabifiedDockWidgets(game))
        stacked << dock->objectName();
    stacked.sort();
    QCOMPARE(stacked, QStringList({ "AllTilesDock", "MapPropsDock", "SortedTilesDock" }));
    // The docks may move between the two sides but not to the top or bottom.
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
        QCOMPARE(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // With no tab open there is no map or game to edit, so both panels start disabled.
    QVERIFY(!MainWindowProbe::gamePanel(*window)->isEnabled());
    QVERIFY(!MainWindowProbe::mapPropsPanel(*window)->isEnabled());

    // This action has no row in the numbered table, so it is found by its text and checked for
    // null before use.
    auto* glyphs = ActionByText(*window, "Show Glyph Tiles");
    QVERIFY(glyphs && glyphs->isCheckable() && !glyphs->isChecked());
    // No keys: "," and "." are typed as glyphs.
    QVERIFY(ActionByText(*window, "Rotate Left")->shortcut().isEmpty());
    QVERIFY(ActionByText(*window, "Rotate Right")->shortcut().isEmpty());

    // Every icon the window names is one of its resources.
    for (QAction* action : window->findChildren<QAction*>()) {
        // An icon made from the name of a missing file is not null itself; only asking it for a
        // pixmap shows that the file cannot be loaded.
        if (!action->icon().isNull())
            QVERIFY2(!action->icon().pixmap(22).isNull(), qPrintable(action->text()));
    }
    // The loop above skips actions without an icon, so these four are checked separately to make
    // sure they have one.
    for (int n : { TesslarMain::ActNewMap, TesslarMain::ActToggle, TesslarMain::ActInspect, TesslarMain::ActEditScript })
        QVERIFY(!MainWindowProbe::action(*window, n)->icon().pixmap(22).isNull());
}

void TestTesslarMain::paletteDockPages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lastType");
    QTest::addColumn<uint>("lastModifier");

    // Each row gives a page's tile count and its last tile, so a tile added, dropped or moved at
    // the end is noticed. Standard has 33 tiles, so its last one is at row 32. The modifiers carry
    // a u because the column is declared as uint and the types must match.
    QTest::newRow("standard") << 0 << "Standard" << 33 << int(qx2::Tile::StyledWall) << 3u;
    QTest::newRow("obstacles") << 1 << "Obstacles" << 32 << int(qx2::Tile::TrainTrack) << 0x40u;
    QTest::newRow("doors") << 2 << "Doors" << 13 << int(qx2::Tile::LogicDoorClosed) << 0u;
    QTest::newRow("items") << 3 << "Items" << 20 << int(qx2::Tile::NotAllowed) << 0u;
    QTest::newRow("monsters") << 4 << "Monsters" << 66 << int(qx2::Tile::MirrorVessany) << 0u;
    QTest::newRow("logic") << 5 << "Logic" << 61 << int(qx2::Tile::LogicGate) << 0x27u;
    QTest::newRow("glyphs") << 6 << "Glyph Tiles" << 68 << int(qx2::Tile::Glyph) << 0x5Fu;
    QTest::newRow("misc") << 7 << "Miscellaneous" << 41 << int(qx2::Tile::PointFlag2x) << 0u;
    QTest::newRow("advanced") << 8 << "Advanced" << 22 << int(qx2::Tile::Unnamed145) << 0u;
}

void TestTesslarMain::paletteDockPages()
{
    QFETCH(int, page);
    QFETCH(QString, title);
    QFETCH(int, count);
    QFETCH(int, lastType);
    QFETCH(uint, lastModifier);

    auto window = NewWindow();
    auto* box = window->findChild<QDockWidget*>("SortedTilesDock")->findChild<QToolBox*>();
    QCOMPARE(box->count(), 9);
    QCOMPARE(box->itemText(page), title);
    auto* list = qobject_cast<TileListWidget*>(box->widget(page));
    QCOMPARE(list->count(), count);
    const qx2::Tile* last = list->tile(count - 1);
    QCOMPARE(int(last->type), lastType);
    QCOMPARE(uint(last->modifier), lastModifier);
    // Every tile carries the lower layer its type needs.
    for (int row = 0; row < count; ++row) {
        const qx2::Tile* tile = list->tile(row);
        QCOMPARE(tile->below() != nullptr, qx2::Tile::haveLower(tile->type));
    }
}

void TestTesslarMain::firstStart()
{
    auto window = NewWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Tesslar 3.0"));
    // The size used when no "WindowSize" is stored.
    QCOMPARE(window->size(), QSize(1024, 768));
    // Making the window does not show it; that is left to the caller.
    QVERIFY(!window->isVisible());
    QCOMPARE(MainWindowProbe::tileset(*window)->filename, QStringLiteral("QX2.tis"));
    QCOMPARE(CheckedText(MainWindowProbe::scaleGroup(*window)), QStringLiteral("Original Size"));
    QCOMPARE(MainWindowProbe::currentDrawAction(*window), int(TesslarMain::ActPencil));
    QCOMPARE(int(MainWindowProbe::leftTile(*window).type), int(qx2::Tile::Wall));
    QCOMPARE(int(MainWindowProbe::rightTile(*window).type), int(qx2::Tile::Floor));
    QCOMPARE(MainWindowProbe::tabs(*window)->count(), 0);

    // Both palette docks name the two tiles.
    const QString wall = QX2ETileset::getName(&MainWindowProbe::leftTile(*window));
    const QString floor = QX2ETileset::getName(&MainWindowProbe::rightTile(*window));
    // Needed for the search below to mean anything: an empty name would match any blank label, and
    // two equal names would be met by a single label.
    QVERIFY(!wall.isEmpty() && wall != floor);
    for (const char* dock : { "SortedTilesDock", "AllTilesDock" }) {
        QStringList names;
        for (QLabel* label : window->findChild<QDockWidget*>(dock)->findChildren<QLabel*>())
            names << label->text();
        // Lists all label texts of the dock on failure, so the wrong or missing name can be seen
        // at once.
        QVERIFY2(names.contains(wall) && names.contains(floor), qPrintable(names.join(", ")));
    }
}

void TestTesslarMain::storedZoom_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("checked");

    QTest::newRow("none") << QVariant() << 1.0 << "&100%";
    // Zero is a valid stored value and means fit, so it must not be treated like a missing one.
    QTest::newRow("fit") << QVariant(0.0) << 0.0 << "&Fit window";
    QTest::newRow("200") << QVariant(2.0) << 2.0 << "200%";
    QTest::newRow("12.5") << QVariant(0.125) << 0.125 << "12.5%";
    // Accepted as it is. No menu entry stands for 0.3, so Custom is checked.
    QTest::newRow("custom") << QVariant(0.3) << 0.3 << "&Custom...";
    // A factor outside the accepted range is not cut down to its limit but replaced by 1.0, and
    // the same goes for the negative one below.
    QTest::newRow("too large") << QVariant(50.0) << 1.0 << "&100%";
    QTest::newRow("negative") << QVariant(-1.0) << 1.0 << "&100%";
    // Qt turns this text into 0 when asked for a double, which would look like fit. The failed
    // conversion has to be told apart from a stored zero to arrive at 1.0.
    QTest::newRow("not a number") << QVariant(QStringLiteral("big")) << 1.0 << "&100%";
}

void TestTesslarMain::storedZoom()
{
    QFETCH(QVariant, stored);
    QFETCH(double, factor);
    QFETCH(QString, checked);

    // An invalid variant stands for no setting, so for "none" the key is not written at all.
    if (stored.isValid())
        QSettings().setValue("ZoomFactor", stored);
    auto window = NewWindow(false);
    QCOMPARE(MainWindowProbe::zoomFactor(*window), factor);
    // The zoom group is reached through one of its members; any of the nine would do.
    QCOMPARE(CheckedText(MainWindowProbe::action(*window, TesslarMain::ActZoom100)->actionGroup()), checked);
}

void TestTesslarMain::storedTileScale_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("displayScale");
    QTest::addColumn<QString>("checked");

    // Only what the menu offers is taken; anything else is the default.
    QTest::newRow("1") << QVariant(1) << 1.0 << "Original Size";
    QTest::newRow("2") << QVariant(2) << 2.0 << "Scale 2X";
    QTest::newRow("3 counts as 1") << QVariant(3) << 1.0 << "Original Size";
    QTest::newRow("0 counts as 1") << QVariant(0) << 1.0 << "Original Size";
    QTest::newRow("negative counts as 1") << QVariant(-4) << 1.0 << "Original Size";
    QTest::newRow("64 counts as 1") << QVariant(64) << 1.0 << "Original Size";
    QTest::newRow("int max counts as 1") << QVariant(2147483647) << 1.0 << "Original Size";
    QTest::newRow("beyond int counts as 1") << QVariant("4294967298") << 1.0 << "Original Size";
    QTest::newRow("text counts as 1") << QVariant("big") << 1.0 << "Original Size";
}

void TestTesslarMain::storedTileScale()
{
    QFETCH(QVariant, stored);
    QFETCH(double, displayScale);
    QFETCH(QString, checked);

    QSettings().setValue("TilesetScale", stored);
    auto window = NewWindow(false);
    QCOMPARE(MainWindowProbe::tileset(*window)->displayScale, displayScale);
    QCOMPARE(CheckedText(MainWindowProbe::scaleGroup(*window)), checked);
}

void TestTesslarMain::storedWindowSize_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QSize>("size");

    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QTest::newRow("fits") << QVariant(QSize(640, 500)) << QSize(640, 500);
    QTest::newRow("huge") << QVariant(QSize(40000, 40000)) << screen.expandedTo(QSize(1024, 768));
    QTest::newRow("int max") << QVariant(QSize(2147483647, 2147483647)) << screen.expandedTo(QSize(1024, 768));
    QTest::newRow("wider only") << QVariant(QSize(99999, 300)) << QSize(screen.expandedTo(QSize(1024, 768)).width(), 300);
    QTest::newRow("negative") << QVariant(QSize(-5, -700)) << QSize(1024, 768);
    QTest::newRow("zero height") << QVariant(QSize(800, 0)) << QSize(1024, 768);
    QTest::newRow("text") << QVariant("wide") << QSize(1024, 768);
    QTest::newRow("number") << QVariant(123456789) << QSize(1024, 768);
}

void TestTesslarMain::storedWindowSize()
{
    QFETCH(QVariant, stored);
    QFETCH(QSize, size);

    QSettings().setValue("WindowSize", stored);
    auto window = NewWindow(false);
    QCOMPARE(window->size(), size);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestTesslarMain::storedViewToggles()
{
    QSettings().setValue("ViewViewport", false);
    QSettings().setValue("ViewMonsterPaths", true);
    QSettings().setValue("WindowSize", QSize(640, 500));
    auto window = NewWindow(false);
    QVERIFY(!MainWindowProbe::action(*window, TesslarMain::ActViewViewport)->isChecked());
    QVERIFY(MainWindowProbe::action(*window, TesslarMain::ActViewMonsterPaths)->isChecked());
    QCOMPARE(window->size(), QSize(640, 500));

    // A new map view gets the overlays that are switched on.
    QX2EditorWidget* view = NewMapTab(*window);
    QVERIFY(view->hasPaintFlag(QX2EditorWidget::ShowMonsterPaths));
    QVERIFY(!view->hasPaintFlag(QX2EditorWidget::ShowViewport));
}

void TestTesslarMain::floatingDocksComeBackOnScreen_data()
{
    // Where the floating game dock is left, relative to the desktop's
    // contents rectangle, and which edge it must come back to.
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QString>("edge");

    QTest::newRow("far left") << QPoint(-500, 40) << "left";
    QTest::newRow("near the right") << QPoint(-5, 40) << "right";
    QTest::newRow("near the bottom") << QPoint(50, -5) << "bottom";
}

void TestTesslarMain::floatingDocksComeBackOnScreen()
{
    QFETCH(QPoint, saved);
    QFETCH(QString, edge);

    const QRect desk = QApplication::desktop()->contentsRect();
    {
        auto window = NewWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* game = window->findChild<QDockWidget*>("GameDock");
        game->setFloating(true);
        game->resize(300, 200);
        game->move(saved.x() < 0 && edge != "left" ? desk.right() + saved.x() : desk.left() + saved.x(),
                   saved.y() < 0 ? desk.bottom() + saved.y() : desk.top() + saved.y());
        QCoreApplication::processEvents();
        QVERIFY(window->close());
    }
    auto window = NewWindow(false);
    auto* game = window->findChild<QDockWidget*>("GameDock");
    QVERIFY(game->isFloating());
    // The platform may shift a moved window by its frame of a pixel or two.
    auto near = [](int actual, int expected) { return qAbs(actual - expected) <= 2; };
    if (edge == "left")
        QVERIFY2(near(game->x(), desk.left()), qPrintable(QString::number(game->x())));
    else if (edge == "right")
        QVERIFY2(near(game->x(), desk.right() - game->width()), qPrintable(QString::number(game->x())));
    else
        QVERIFY2(near(game->y(), desk.bottom() - game->height()), qPrintable(QString::number(game->y())));
    QVERIFY(desk.intersects(game->frameGeometry()));
}

// The moc output is included after this because the Q_OBJECT class is declared in this source file
// and not in a header.
TESSLAR_TEST_MAIN(TestTesslarMain)
#include "tst_tesslarmain.moc"
