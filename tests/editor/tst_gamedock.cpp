/*
 * Loads game scripts into a whole editor window and checks what the window shows for them: the
 * header, the list of maps, the enabled actions, and the tabs that picking a map opens. Each test
 * writes small map and script files to a folder of its own, calls loadScript or triggers an
 * action, and then reads the widgets back through MainWindowProbe. Message boxes are recorded in
 * prompts, so a test can check what was reported as well as that nothing was. The tests use
 * window, dir and prompts between the start call in init and the stop call in cleanup.
 */
#include "filesfixture.h"

#include <QListWidget>
#include <QTemporaryDir>

using namespace EditorTest;

// Qt Test runs the private slots as tests and takes the rows for header from header_data. A helper
// must therefore stay out of that section, or it would be run as a test too.
class TestGameDock : public WindowWithFiles {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void header_data();
    void header();
    void mapList();
    void failedLoadEmptiesTheDock();
    void reloadShowsNewTitles();
    void previewThenActivate();
    void pickingAnOpenMapSwitchesToIt();
    void editScriptOpensOneTab();

private:
    // Two calls with the default name in one test write to the same path.
    QString writeScript(const QByteArray& text, const QString& name = QStringLiteral("game.q2g"));
};

namespace {

// Both arguments go in as they are, so a row with markup characters must pass them already
// escaped. The arg() call with two arguments fills both places in one pass, so a percent sign in
// the name cannot be taken for the place of the file.
QString HeaderText(const QString& name, const QString& file)
{
    return QStringLiteral("<b><font size=\"+3\">%1</font></b><br><i>%2</i>").arg(name, file);
}

// Keeps row order, so one comparison covers the number of maps, their order and their texts.
QStringList ListTexts(QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

}

void TestGameDock::init()
{
    start();
}

void TestGameDock::cleanup()
{
    stop();
}

QString TestGameDock::writeScript(const QByteArray& text, const QString& name)
{
    const QString path = dir->filePath(name);
    WriteBytes(path, text);
    return path;
}

void TestGameDock::header_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("header");

    // A script without a game statement is told apart from one that names the game with an empty
    // string, which is the next row.
    QTest::newRow("no game statement") << QByteArray("map \"a.q2m\"\n") << "game.q2g"
                                       << HeaderText("(No name)", "game.q2g");
    QTest::newRow("empty name") << QByteArray("game \"\"\n") << "game.q2g" << HeaderText("(Empty name)", "game.q2g");
    QTest::newRow("named") << QByteArray("game \"Deep Caves\"\n") << "caves.q2g"
                           << HeaderText("Deep Caves", "caves.q2g");
    // The game name and the file name both hold angle brackets and ampersands. The label is rich
    // text, so both must arrive escaped, or the name would turn italic instead of showing its
    // tags.
    QTest::newRow("markup shows as text") << QByteArray("game \"<i>Tom & Jerry</i>\"\n") << "a&b<c>.q2g"
                                          << HeaderText("&lt;i&gt;Tom &amp; Jerry&lt;/i&gt;", "a&amp;b&lt;c&gt;.q2g");
}

void TestGameDock::header()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, fileName);
    QFETCH(QString, header);

    QLabel* label = MainWindowProbe::gameHeader(*window);
    // The state before any load, with an empty file line. Closing the game must bring back exactly
    // this text.
    QCOMPARE(label->text(), HeaderText("(No game script)", QString()));

    // The very first load of the window.
    const QString path = writeScript(script, fileName);
    QVERIFY(window->loadScript(path));
    QCOMPARE(label->text(), header);
    QCOMPARE(label->textFormat(), Qt::RichText);
    QCOMPARE(MainWindowProbe::currentGameScript(*window), path);
    QVERIFY(MainWindowProbe::gamePanel(*window)->isEnabled());
    QVERIFY(MainWindowProbe::action(*window, TesslarMain::ActCloseGame)->isEnabled());
    QVERIFY(MainWindowProbe::action(*window, TesslarMain::ActReport)->isEnabled());

    // Closing has to take back all that the load set: header, script path, panel, report action
    // and list.
    MainWindowProbe::action(*window, TesslarMain::ActCloseGame)->trigger();
    QCOMPARE(label->text(), HeaderText("(No game script)", QString()));
    QVERIFY(MainWindowProbe::currentGameScript(*window).isEmpty());
    QVERIFY(!MainWindowProbe::gamePanel(*window)->isEnabled());
    QVERIFY(!MainWindowProbe::action(*window, TesslarMain::ActReport)->isEnabled());
    QCOMPARE(MainWindowProbe::mapList(*window)->count(), 0);
    // This also covers the first row, whose script lists a map that was not written: listing a
    // missing map raises no box.
    QVERIFY(prompts->boxes.isEmpty());
}

void TestGameDock::mapList()
{
    WriteTitledMap(dir->filePath("first.q2m"), "The First");
    WriteTitledMap(dir->filePath("untitled.q2m"), "");
    // These four bytes make a file that opens and reads but does not parse. That is a different
    // case from missing.q2m, which is not written at all.
    WriteBytes(dir->filePath("damaged.q2m"), QByteArray("Q2M\x01", 4));
    QDir(dir->path()).mkdir("sub");
    // The title is stored as the single Latin-1 byte E9, and the list must show it as the matching
    // letter.
    WriteTitledMap(dir->filePath("sub/deep.q2m"), "Caf\xe9");

    // The level statement sets the number of the next map, and counting goes on from there: the
    // maps get 1, 2, 12, 13 and 14. The last path is written with a backslash, which has to work
    // as a folder separator.
    const QString path = writeScript("game \"G\"\n"
                                     "map \"first.q2m\"\n"
                                     "map \"untitled.q2m\"\n"
                                     "12 level =\n"
                                     "map \"missing.q2m\"\n"
                                     "map \"damaged.q2m\"\n"
                                     "map \"sub\\deep.q2m\"\n");
    QVERIFY(window->loadScript(path));

    QListWidget* list = MainWindowProbe::mapList(*window);
    // A map without a usable title keeps its place and number and is listed by its file name,
    // whether it is untitled, missing or damaged.
    QCOMPARE(ListTexts(list), QStringList({ "1 - The First", "2 - untitled.q2m", "12 - missing.q2m",
                                            "13 - damaged.q2m", QString::fromLatin1("14 - Caf\xe9") }));
    // The user role holds the full path of the map, with forward slashes even where the script has
    // a backslash.
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), dir->filePath("first.q2m"));
    QCOMPARE(list->item(4)->data(Qt::UserRole).toString(), dir->filePath("sub/deep.q2m"));

    // Only the map that could be read but not parsed is reported.
    QCOMPARE(prompts->boxes.size(), 1);
    QCOMPARE(prompts->boxes[0].kind, QString("critical"));
    QCOMPARE(prompts->boxes[0].title, QString("Error processing map"));
    // Only the path and the word after it are compared, which leaves the wording of the reason
    // free. On failure the whole text is printed.
    QVERIFY2(prompts->boxes[0].text.startsWith(dir->filePath("damaged.q2m") + " is "),
             qPrintable(prompts->boxes[0].text));
    // Loading lists; it opens nothing.
    QCOMPARE(MainWindowProbe::tabs(*window)->count(), 0);
}

// A good load comes first so that the dock has something to lose. The failed one must not leave
// the previous game on show.
void TestGameDock::failedLoadEmptiesTheDock()
{
    WriteTitledMap(dir->filePath("a.q2m"), "A");
    QVERIFY(window->loadScript(writeScript("game \"G\"\nmap \"a.q2m\"\n")));
    QCOMPARE(MainWindowProbe::mapList(*window)->count(), 1);

    QVERIFY(!window->loadScript(dir->filePath("nothing-here.q2g")));
    QCOMPARE(prompts->shown("critical").size(), 1);
    QVERIFY(prompts->shown("critical")[0].startsWith("Error loading script: "));
    QCOMPARE(MainWindowProbe::mapList(*window)->count(), 0);
    QCOMPARE(MainWindowProbe::gameHeader(*window)->text(), HeaderText("(No game script)", QString()));
    QVERIFY(MainWindowProbe::currentGameScript(*window).isEmpty());
    QVERIFY(!MainWindowProbe::gamePanel(*window)->isEnabled());
    QVERIFY(!MainWindowProbe::action(*window, TesslarMain::ActCloseGame)->isEnabled());
    QVERIFY(!MainWindowProbe::action(*window, TesslarMain::ActReport)->isEnabled());
}

void TestGameDock::reloadShowsNewTitles()
{
    // The map file changes on disk while its tab is open. Reloading must read the titles for the
    // list again without touching the map in memory.
    const QString mapPath = dir->filePath("a.q2m");
    WriteTitledMap(mapPath, "Old");
    QVERIFY(window->loadScript(writeScript("map \"a.q2m\"\n")));
    // Making a row current is enough to open its map in a tab.
    MainWindowProbe::mapList(*window)->setCurrentRow(0);
    QX2EditorWidget* view = window->currentEditor();
    QVERIFY(view);

    WriteTitledMap(mapPath, "New");
    MainWindowProbe::action(*window, TesslarMain::ActReloadScript)->trigger();
    QCOMPARE(ListTexts(MainWindowProbe::mapList(*window)), QStringList { "1 - New" });
    QCOMPARE(MainWindowProbe::tabs(*window)->count(), 1);
    // The open tab keeps the map it was showing.
    QCOMPARE(window->currentEditor(), view);
    // The same pointer shows that the tab was not rebuilt, and the old title that its map was not
    // read again.
    QCOMPARE(view->map->title, std::string("Old"));
}

void TestGameDock::previewThenActivate()
{
    // Each map is titled with its own letter, so a title tells which file a tab holds.
    for (const char* name : { "a", "b", "c" })
        WriteTitledMap(dir->filePath(QString("%1.q2m").arg(name)), name);
    QVERIFY(window->loadScript(writeScript("map \"a.q2m\"\nmap \"b.q2m\"\nmap \"c.q2m\"\n")));
    QListWidget* list = MainWindowProbe::mapList(*window);
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);

    list->setCurrentRow(0);
    QCOMPARE(tabs->count(), 1);
    QVERIFY(IsFloating(tabs, 0));
    QCOMPARE(tabs->tabText(0), QString("a.q2m"));
    // Opening the previewed file again shows the preview; it stays one.
    window->loadFile(dir->filePath("a.q2m"));
    QCOMPARE(tabs->count(), 1);
    QVERIFY(IsFloating(tabs, 0));

    // The next pick replaces the preview in place.
    list->setCurrentRow(1);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QString("b.q2m"));
    QCOMPARE(window->currentEditor()->map->title, std::string("b"));

    // Row 1 is already current, so the selection does not change and the activation alone turns
    // the preview into a permanent tab.
    emit list->itemActivated(list->item(1));
    QCOMPARE(tabs->count(), 1);
    QVERIFY(!IsFloating(tabs, 0));

    // Now a new preview opens beside the permanent tab.
    list->setCurrentRow(2);
    // The permanent tab of b.q2m keeps index 0, so the preview of c.q2m lands at index 1.
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(IsFloating(tabs, 1));
    QVERIFY(!IsFloating(tabs, 0));
    // A saved preview is kept.
    QVERIFY(window->saveTab(1));
    QVERIFY(!IsFloating(tabs, 1));
    QVERIFY(prompts->boxes.isEmpty());
}

void TestGameDock::pickingAnOpenMapSwitchesToIt()
{
    WriteTitledMap(dir->filePath("a.q2m"), "A");
    WriteTitledMap(dir->filePath("b.q2m"), "B");
    // Opened in this order, a.q2m has index 0 and b.q2m has index 1 and is current.
    QVERIFY(window->loadMap(dir->filePath("a.q2m"), false));
    QVERIFY(window->loadMap(dir->filePath("b.q2m"), false));
    QVERIFY(window->loadScript(writeScript("map \"a.q2m\"\nmap \"missing.q2m\"\n")));
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    // Loading the script leaves the current tab alone, so the move to index 0 below can come only
    // from the pick.
    QCOMPARE(tabs->currentIndex(), 1);

    MainWindowProbe::mapList(*window)->setCurrentRow(0);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(!IsFloating(tabs, 0));

    // A listed map that cannot be opened reports it when picked.
    MainWindowProbe::mapList(*window)->setCurrentRow(1);
    QCOMPARE(tabs->count(), 2);
    // The list holds the critical boxes of the whole test, so a single entry also shows that
    // loading the script said nothing about the missing map.
    QCOMPARE(prompts->shown("critical"),
             QStringList { "Error loading map: Could not open " + dir->filePath("missing.q2m") + " for reading." });
}

void TestGameDock::editScriptOpensOneTab()
{
    const QString path = writeScript("game \"G\"\r\nmap \"a.q2m\"\r\n");
    QVERIFY(window->loadScript(path));
    QAction* edit = MainWindowProbe::action(*window, TesslarMain::ActEditScript);
    edit->trigger();
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    QCOMPARE(tabs->count(), 1);
    QX2ScriptEditor* editor = window->currentScriptEditor();
    QVERIFY(editor);
    // The file has CRLF line ends and the editor shows plain line feeds. That conversion must not
    // count as a modification.
    QCOMPARE(editor->toPlainText(), QString("game \"G\"\nmap \"a.q2m\"\n"));
    QVERIFY(!editor->isModified());
    QCOMPARE(tabs->tabText(0), QString("game.q2g"));

    // The new map's tab becomes current, so the second trigger has to find the script's open
    // editor and switch back to it instead of adding a third tab.
    window->createNewMap();
    edit->trigger();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(window->currentScriptEditor(), editor);
}

// The moc output is included below because the Q_OBJECT class is declared in a source file and not
// in a header.
TESSLAR_TEST_MAIN(TestGameDock)
#include "tst_gamedock.moc"
