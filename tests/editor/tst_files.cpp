#include "filesfixture.h"
#include "filesizelimit.h"
#include "taggedfieldfixture.h"
#include "tilestack.h"

#include <QListWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QUndoStack>

#include <functional>
#include <sys/stat.h>

using namespace EditorTest;
using qx2::Tile;

// Byte columns that stand for a folder or a FIFO made under the name.
const QByteArray FolderMark("\0folder", 7);
const QByteArray FifoMark("\0fifo", 5);

using MapBuilder = std::function<void(qx2::Map&)>;
// Lets a test table store a std::function and QFETCH take it back out by type. It has to stand at
// global scope, ahead of the first addColumn<MapBuilder>.
Q_DECLARE_METATYPE(MapBuilder)

class TestFiles : public WindowWithFiles {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every data row, not just around every test
    // function, so no row sees the window of the row before.
    void init();
    void cleanup();

    void open_data();
    void open();
    void openDialogRemembersFolder();
    void roundTrip_data();
    void roundTrip();
    void refusedSave_data();
    void refusedSave();
    void failedScriptSave();
    void readOnlySave_data();
    void readOnlySave();
    void saveAsOntoAnOpenFile_data();
    void saveAsOntoAnOpenFile();
    void saveAsMovesTheDocument();
    void untitledSaveAsksForName();
    void typedNameGetsSuffix_data();
    void typedNameGetsSuffix();
    void scriptText();
    void scriptWithNulByte();
    void unreadableScriptText();
    void savingTheDockScriptReloadsIt();
    void newScriptSelectsTheName();
    void recentMenu();
    void settingsSurviveAFullDisk();
    void openedMapTakesTheFocus_data();
    void openedMapTakesTheFocus();

private:
    // Only builds the path and creates nothing, so it also serves for files that must be missing.
    QString path(const QString& name) const { return dir->filePath(name); }
    // Recent entries as the menu shows them, without separator and "Clear List".
    QStringList recentEntries() const;
};

namespace {

QStringList Titles(EditorTabWidget* tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// The change runs between beginEdit() and endEdit() so that it lands on the undo stack. That is
// what makes the document count as modified; the tests rely on it for the star in the tab title
// and for isClean().
void ChangeMap(QX2EditorWidget* view, const std::function<void(qx2::Map&)>& change)
{
    view->beginEdit(TesslarHistory::EditTiles);
    change(*view->map);
    view->endEdit();
}

// A stack of one tile. Without a direction it faces North.
Tile Typed(int type, int direction = Tile::North)
{
    return Stack({ { type, direction } });
}

}

void TestFiles::init()
{
    start();
}

void TestFiles::cleanup()
{
    stop();
}

QStringList TestFiles::recentEntries() const
{
    QStringList texts;
    // Entries are told apart from the fixed action by its text, so renaming "Clear List" in the
    // menu would make it show up here as an entry. Texts come back raw, with ampersands still
    // doubled.
    for (QAction* action : MainWindowProbe::recentMenu(*window)->actions()) {
        if (!action->isSeparator() && action->text() != "Clear List")
            texts << action->text();
    }
    return texts;
}

void TestFiles::open_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("opens");
    QTest::addColumn<QByteArray>("bytes");  // written first unless null
    QTest::addColumn<QStringList>("boxes"); // %1 is the opened path
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("scriptLoaded");
    QTest::addColumn<bool>("remembered");

    qx2::Map map;
    map.mapData.resize(4, 4);
    const QByteArray mapBytes = MapBytes(map);
    const QByteArray script("game \"G\"\n");

    QTest::newRow("map") << "a&b.q2m" << 1 << mapBytes << QStringList() << QStringList { "a&b.q2m" } << false << true;
    QTest::newRow("suffix in capitals") << "A.Q2M" << 1 << mapBytes << QStringList() << QStringList { "A.Q2M" } << false
                                        << true;
    QTest::newRow("same map twice") << "a.q2m" << 2 << mapBytes << QStringList() << QStringList { "a.q2m" }
                                    << false << true;
    QTest::newRow("script") << "g.q2g" << 1 << script << QStringList() << QStringList() << true << true;
    QTest::newRow("unsupported suffix") << "a.txt" << 1 << mapBytes
                                        << QStringList { "critical Invalid filename: Unsupported file type for %1" }
                                        << QStringList() << false << false;
    QTest::newRow("no suffix") << "q2m" << 1 << mapBytes
                               << QStringList { "critical Invalid filename: Unsupported file type for %1" }
                               << QStringList() << false << false;
    QTest::newRow("missing map") << "gone.q2m" << 1 << QByteArray()
                                 << QStringList { "critical Error loading map: Could not open %1 for reading." }
                                 << QStringList() << false << false;
    // Every box about a file names it and says what went wrong.
    QTest::newRow("empty map") << "none.q2m" << 1 << QByteArray("")
                               << QStringList { "critical Error loading map: %1 is empty or cut short "
                                                "(Read past end of stream)." }
                               << QStringList() << false << false;
    QTest::newRow("map cut short") << "bad.q2m" << 1 << mapBytes.left(mapBytes.size() - 6)
                                   << QStringList { "critical Error loading map: %1 is empty or cut short "
                                                    "(Read past end of stream)." }
                                   << QStringList() << false << false;
    QTest::newRow("damaged pack") << "pack.q2m" << 1
                                  << fixture::Field("QX2M", QByteArray("7", 2))
                                         + fixture::Field("PACK", QByteArray::fromHex("01008101"))
                                         + fixture::Header("END ", 0)
                                  << QStringList { "critical Error loading map: %1 is damaged: Pack offset invalid." }
                                  << QStringList() << false << false;
    QTest::newRow("folder as map") << "dir.q2m" << 1 << FolderMark
                                   << QStringList { "critical Error loading map: %1 is a folder, not a map file." }
                                   << QStringList() << false << false;
    QTest::newRow("FIFO as map") << "pipe.q2m" << 1 << FifoMark
                                 << QStringList { "critical Error loading map: %1 is a pipe or a device, "
                                                  "not a map file." }
                                 << QStringList() << false << false;
    QTest::newRow("missing script") << "gone.q2g" << 1 << QByteArray()
                                    << QStringList { "critical Error loading script: Could not open %1 for reading." }
                                    << QStringList() << false << false;
    QTest::newRow("folder as script") << "dir.q2g" << 1 << FolderMark
                                      << QStringList { "critical Error loading script: %1 is a folder, "
                                                       "not a game script." }
                                      << QStringList() << false << false;
    QTest::newRow("FIFO as script") << "pipe.q2g" << 1 << FifoMark
                                    << QStringList { "critical Error loading script: %1 is a pipe or a device, "
                                                     "not a game script." }
                                    << QStringList() << false << false;
}

void TestFiles::open()
{
    QFETCH(QString, name);
    QFETCH(int, opens);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, titles);
    QFETCH(bool, scriptLoaded);
    QFETCH(bool, remembered);

    const QString file = path(name);
    const bool special = bytes == FolderMark || bytes == FifoMark;
    if (bytes == FolderMark)
        QVERIFY(QDir(dir->path()).mkdir(name));
    else if (bytes == FifoMark)
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (!bytes.isNull())
        WriteBytes(file, bytes);
    for (int i = 0; i < opens; ++i)
        window->loadFile(file);

    QStringList shown;
    for (const Box& box : prompts->boxes)
        shown << box.kind + ' ' + box.title + ": " + box.text;
    QCOMPARE(shown, boxes.replaceInStrings("%1", file));
    QCOMPARE(Titles(MainWindowProbe::tabs(*window)), titles);
    QCOMPARE(MainWindowProbe::currentGameScript(*window), scriptLoaded ? file : QString());
    QCOMPARE(recentEntries(), remembered ? QStringList { QString(name).replace("&", "&&") + " [" + dir->path() + "]" }
                                         : QStringList());
    if (!bytes.isNull() && !special)
        QCOMPARE(ReadAll(file), bytes);
}

void TestFiles::openDialogRemembersFolder()
{
    QSettings settings;
    // The file does not exist: the folder is remembered once a name is chosen, even if loading it
    // then fails.
    prompts->fileNames << path("gone.q2m");
    window->onOpenAction();
    QCOMPARE(prompts->dialogCaptions, QStringList { "Open Map..." });
    // Nothing is stored yet, so the first dialog starts without a folder.
    QCOMPARE(prompts->folders, QStringList { QString() });
    QCOMPARE(prompts->shown("critical").size(), 1);
    QCOMPARE(settings.value("DialogDir").toString(), dir->path());

    // A cancelled dialog changes nothing.
    settings.setValue("DialogDir", "/elsewhere");
    // The one queued name is used up. The made-up folder shows both that the setting is read for
    // the dialog and that cancelling does not overwrite it.
    window->onOpenAction();
    QCOMPARE(prompts->folders.last(), QString("/elsewhere"));
    QCOMPARE(settings.value("DialogDir").toString(), QString("/elsewhere"));
    QCOMPARE(prompts->shown("critical").size(), 1);
}

void TestFiles::roundTrip_data()
{
    QTest::addColumn<MapBuilder>("build");

    QTest::newRow("new map") << MapBuilder([](qx2::Map& m) { m.mapData.resize(32, 32); });
    QTest::newRow("every tile type") << MapBuilder([](qx2::Map& m) {
        m.mapData.resize(16, 16);
        // The 16 by 16 grid has exactly one cell for each of the 256 types.
        for (int type = 0; type < 256; ++type) {
            Tile& t = m.mapData.tiles[type];
            // Types with a direction cycle through the four values, so type 6 gets 2. Others keep
            // 0.
            t = Typed(type, Tile::haveDirection(type) ? type % 4 : 0);
            if (type == Tile::PanelCanopy || type == Tile::DirectionalBlock)
                t.tileFlags = uint8_t(type & 0x0F);
            // Repeats the type in all four bytes: type 0x12 gives 0x12121212. The largest, 0xFF,
            // gives 0xFFFFFFFF and still fits.
            t.modifier = uint32_t(type * 0x01010101u);
        }
    });
    QTest::newRow("layered stacks") << MapBuilder([](qx2::Map& m) {
        m.mapData.resize(6, 4);
        m.mapData.tileAt(0, 0) = Stack({ { Tile::Walker, Tile::West },
                                         { Tile::RedKey },
                                         { Tile::PanelCanopy, Tile::North, Tile::PanelN | Tile::Canopy },
                                         { Tile::TrainTrack, Tile::North, 0, 0x3441 } });
        m.mapData.tileAt(5, 3) = Stack({ { Tile::Ship, Tile::East }, { Tile::Clue } });
        Layers deep;
        // Starting at 1 lists MaxStackDepth - 1 layers, which must survive. The "stack too deep"
        // row of refusedSave lists one more and must be refused.
        for (int i = 1; i < Tile::MaxStackDepth; ++i)
            deep.push_back({ Tile::Ship, i % 4 });
        m.mapData.tileAt(2, 2) = Stack(deep);
    });
    QTest::newRow("every optional field and unknown fields") << MapBuilder([](qx2::Map& m) {
        m.formatVersion = "8";
        // A line break and a single byte above 0x7F, which is not valid UTF-8 by itself, must both
        // come through unchanged.
        m.title = "Two\nlines \xe9";
        m.author = "A. Uthor";
        m.lock = "secret";
        m.editorVersion = "Tesslar 3.0";
        m.clue = "Look\nbehind\n";
        m.note = "Intro\n[CLUE]\nA\n[CLUE]\n";
        m.option.view = 2;
        m.option.blobPattern = 2;
        m.option.timeLimit = 999;
        m.option.optionFlag3 = m.option.optionFlag4 = m.option.optionFlag5 = true;
        m.option.hideLogic = m.option.qx1Boots = true;
        // Each of the 16 bytes differs from its neighbours, so a shifted or shortened array would
        // show.
        for (int i = 0; i < 16; ++i) {
            m.option.replayMD5[i] = uint8_t(0xA0 + i);
            m.key[i] = uint8_t(i * 7);
        }
        // The cast keeps the low 8 bits: i = 17 gives 289, stored as 33.
        for (int i = 0; i < 3000; ++i)
            m.replay.push_back(uint8_t(i * i));
        m.readOnly = true;
        // Fields the program does not know have to be kept on saving, including one with no data
        // at all.
        m.unknownFields.push_back({ 0x44434241, { 1, 2, 3 } });
        m.unknownFields.push_back({ 0x5A5A5A5A, {} });
        m.mapData.resize(3, 2);
        m.mapData.tileAt(1, 0) = Typed(Tile::Clue);
    });
    // Nearly all tiles keep their default here. The same size filled with walkers is what
    // refusedSave expects to be too large. The one set tile sits in the last cell, at the far end
    // of both coordinates.
    QTest::newRow("largest grid") << MapBuilder([](qx2::Map& m) {
        m.mapData.resize(255, 255);
        m.mapData.tileAt(254, 254) = Typed(Tile::Exit);
    });
}

void TestFiles::roundTrip()
{
    QFETCH(MapBuilder, build);
    qx2::Map map;
    build(map);
    const QByteArray bytes = MapBytes(map);
    const QString file = path("m.q2m");
    WriteBytes(file, bytes);

    window->loadFile(file);
    QVERIFY(window->currentEditor());
    window->onSaveAction();
    QVERIFY(prompts->boxes.isEmpty());
    QCOMPARE(ReadAll(file), bytes);
}

void TestFiles::refusedSave_data()
{
    QTest::addColumn<MapBuilder>("change");
    QTest::addColumn<QString>("target"); // empty: the map's own file, saved with Save
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("box"); // %1 is the path written
    QTest::addColumn<QString>("reason"); // the box's last paragraph, if any; %1 as above, %2 the folder

    QTest::newRow("too large to pack") << MapBuilder([](qx2::Map& m) {
        m.mapData.resize(255, 255);
        for (int i = 0; i < 255 * 255; ++i)
            m.mapData.tiles[i] = Typed(Tile::Walker, Tile::South);
    }) << QString() << false
                                       << "Error: Failed to write map to %1: Map data too large to save" << QString();
    QTest::newRow("stack too deep") << MapBuilder([](qx2::Map& m) {
        Layers deep;
        for (int i = 0; i < Tile::MaxStackDepth; ++i)
            deep.push_back({ Tile::Ship });
        m.mapData.tileAt(0, 0) = Stack(deep);
    }) << QString() << false << "Error: Failed to write map to %1: Tile stack is deeper than" << QString();
    // A file in place of the folder: nothing can be created there.
    QTest::newRow("folder that cannot be written")
        << MapBuilder([](qx2::Map& m) { m.title = "changed"; }) << "m.q2m/new.q2m" << false
        << "Error: Could not open %1 for writing." << "%2/m.q2m is a file, not a folder.";
    QTest::newRow("a folder in the way") << MapBuilder([](qx2::Map& m) { m.title = "changed"; }) << "folder.q2m"
                                         << false << "Error: Could not open %1 for writing." << "%1 is a folder.";
    QTest::newRow("disk full") << MapBuilder([](qx2::Map& m) { m.title = "changed"; }) << QString() << true
                               << "Error: Failed to write map to %1: "
                               << "The disk is full. The file was left as it was.";
}

void TestFiles::refusedSave()
{
    QFETCH(MapBuilder, change);
    QFETCH(QString, target);
    QFETCH(bool, diskFull);
    QFETCH(QString, box);
    QFETCH(QString, reason);

    qx2::Map map;
    map.title = "before";
    map.mapData.resize(4, 4);
    const QByteArray bytes = MapBytes(map);
    const QString file = path("m.q2m");
    WriteBytes(file, bytes);
    QVERIFY(QDir(dir->path()).mkpath("folder.q2m/inside"));
    window->loadFile(file);
    QX2EditorWidget* view = window->currentEditor();
    ChangeMap(view, change);
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    QCOMPARE(tabs->tabText(0), QString("m.q2m *"));
    QSettings settings;
    const QStringList recent = recentEntries();

    bool saved;
    QString written = file;
    if (target.isEmpty()) {
        std::unique_ptr<FileSizeLimit> limit(diskFull ? new FileSizeLimit(16) : nullptr);
        saved = window->saveTab(0);
    } else {
        written = path(target);
        prompts->fileNames << written;
        saved = window->saveTabAs(0);
    }
    QVERIFY(!saved);
    QCOMPARE(prompts->shown("critical").size(), 1);
    const QString shown = prompts->shown("critical")[0];
    QVERIFY2(shown.startsWith(box.arg(written)), qPrintable(shown));
    if (!reason.isEmpty())
        QVERIFY2(shown.endsWith("\n\n" + reason.replace("%1", written).replace("%2", dir->path())),
                 qPrintable(shown));
    QCOMPARE(ReadAll(file), bytes);
    QVERIFY(QFileInfo(path("folder.q2m/inside")).isDir());
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({ "folder.q2m", "m.q2m" }));
    QCOMPARE(tabs->tabText(0), QString("m.q2m *"));
    QCOMPARE(view->fileName, file);
    QVERIFY(!view->undoStack->isClean());
    QCOMPARE(recentEntries(), recent);
    QVERIFY(!settings.contains("DialogDir"));
}

void TestFiles::failedScriptSave()
{
    const QString file = path("s.q2g");
    WriteBytes(file, "game \"G\"\n");
    window->editScript(file);
    QX2ScriptEditor* editor = window->currentScriptEditor();
    editor->insertPlainText("x");
    prompts->fileNames << path("s.q2g/new.q2g");

    QVERIFY(!window->saveTabAs(0));
    {
        FileSizeLimit limit(4);
        QVERIFY(!window->saveTab(0));
    }
    QCOMPARE(prompts->shown("critical"),
             QStringList({ "Error: Could not open " + path("s.q2g/new.q2g") + " for writing.\n\n" + file
                               + " is a file, not a folder.",
                           "Error: Failed to write script to " + file
                               + ".\n\nThe disk is full. The file was left as it was." }));
    QCOMPARE(ReadAll(file), QByteArray("game \"G\"\n"));
    QVERIFY(editor->isModified());
    QCOMPARE(editor->filename, file);
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(0), QString("s.q2g *"));
}

// Without the right to write there, nothing is written, the document stays
// unsaved and the box says why. Run unprivileged as well when the suite
// runs as root.
void TestFiles::readOnlySave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnlyFolder"); // else the file is read-only
    QTest::addColumn<QString>("reason");      // %1 is the folder

    const QString folder =
        "The folder %1 is read-only, and a file is saved there by writing a new file beside the old one. "
        "Save it in another folder.";
    QTest::newRow("map in a read-only folder") << "m.q2m" << true << folder;
    QTest::newRow("script in a read-only folder") << "s.q2g" << true << folder;
    QTest::newRow("read-only map") << "m.q2m" << false << "The file is read-only.";
    QTest::newRow("read-only script") << "s.q2g" << false << "The file is read-only.";
}

void TestFiles::readOnlySave()
{
    QFETCH(QString, name);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, reason);

    const QString file = path(name);
    const bool script = name.endsWith(".q2g");
    if (script)
        WriteBytes(file, "game \"G\"\n");
    else
        WriteTitledMap(file, "before");
    const QByteArray bytes = ReadAll(file);
    if (script) {
        window->editScript(file);
        window->currentScriptEditor()->insertPlainText("x");
    } else {
        window->loadFile(file);
        ChangeMap(window->currentEditor(), [](qx2::Map& m) { m.title = "changed"; });
    }

    const QString locked = readOnlyFolder ? dir->path() : file;
    const QFile::Permissions permissions = QFile::permissions(locked);
    const auto restore = qScopeGuard([&] { QFile::setPermissions(locked, permissions); });
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(locked).isWritable())
        QSKIP("running with rights that ignore file permissions");

    QVERIFY(!window->saveTab(0));
    QCOMPARE(prompts->shown("critical"),
             QStringList { "Error: Could not open " + file + " for writing.\n\n" + reason.arg(dir->path()) });
    QCOMPARE(ReadAll(file), bytes);
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { name });
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(0), name + " *");
    QVERIFY(window->currentEditor() ? !window->currentEditor()->undoStack->isClean()
                                    : window->currentScriptEditor()->isModified());
}

// Two tabs never show one file: each would overwrite the other's work.
void TestFiles::saveAsOntoAnOpenFile_data()
{
    QTest::addColumn<QString>("shown");  // the file the other tab shows
    QTest::addColumn<QString>("target"); // the name chosen in the dialog

    QTest::newRow("map") << "a.q2m" << "a.q2m";
    QTest::newRow("map through another path") << "a.q2m" << "sub/../a.q2m";
    QTest::newRow("script") << "g.q2g" << "g.q2g";
}

void TestFiles::saveAsOntoAnOpenFile()
{
    QFETCH(QString, shown);
    QFETCH(QString, target);

    QVERIFY(QDir(dir->path()).mkdir("sub"));
    const bool script = shown.endsWith(".q2g");
    if (script) {
        WriteBytes(path(shown), "game \"G\"\n");
        window->editScript(path(shown));
        window->currentScriptEditor()->insertPlainText("unsaved ");
        window->createNewScript();
    } else {
        WriteTitledMap(path(shown), "A");
        window->loadFile(path(shown));
        ChangeMap(window->currentEditor(), [](qx2::Map& m) { m.title = "unsaved"; });
        window->createNewMap();
    }
    const QByteArray bytes = ReadAll(path(shown));
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    const QString untitled = script ? "Untitled Script" : "Untitled Map";

    prompts->fileNames << path(target);
    QVERIFY(!window->saveTabAs(1));
    QCOMPARE(prompts->shown("critical"),
             QStringList { "Error: " + path(target) + " is open in the tab \"" + shown
                           + "\". Close that tab first, or save under another name." });
    QCOMPARE(ReadAll(path(shown)), bytes);
    QCOMPARE(Titles(tabs), QStringList({ shown + " *", untitled }));
    QVERIFY(window->getEditorAt(1) ? window->getEditorAt(1)->fileName.isEmpty()
                                   : window->getScriptEditorAt(1)->filename.isEmpty());
    QVERIFY(!QSettings().contains("DialogDir"));

    // The tab that shows the file saves it as before.
    QVERIFY(window->saveTab(0));
    QCOMPARE(Titles(tabs), QStringList({ shown, untitled }));
}

void TestFiles::openedMapTakesTheFocus_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("beforeShown"); // as from the command line, before the window is active

    QTest::newRow("opened at start") << "open" << true;
    QTest::newRow("opened") << "open" << false;
    QTest::newRow("new map at start") << "new" << true;
    QTest::newRow("new map") << "new" << false;
    QTest::newRow("opened again from another tab") << "again" << false;
}

// The keyboard acts on the map, not on the title field of the dock.
void TestFiles::openedMapTakesTheFocus()
{
    QFETCH(QString, how);
    QFETCH(bool, beforeShown);

    WriteTitledMap(path("a.q2m"), "Title");
    if (how == "again") {
        window->loadFile(path("a.q2m"));
        window->createNewScript();
    }
    const auto act = [&] {
        if (how == "new")
            window->createNewMap();
        else
            window->loadFile(path("a.q2m"));
    };
    window->show();
    if (beforeShown)
        act();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    if (!beforeShown)
        act();
    QVERIFY(window->currentEditor());
    QCOMPARE(QApplication::focusWidget(), window->currentEditor());

    // Ctrl+A is the window's, not the title field's select-all.
    QAction* select = ActionByText(*window, "&Select");
    QVERIFY(!select->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(select->isChecked());
    QVERIFY(prompts->boxes.isEmpty());
}

void TestFiles::saveAsMovesTheDocument()
{
    const QString oldFile = path("old.q2m");
    WriteTitledMap(oldFile, "T");
    const QByteArray oldBytes = ReadAll(oldFile);
    window->loadFile(oldFile);
    QX2EditorWidget* view = window->currentEditor();
    ChangeMap(view, [](qx2::Map& m) { m.title = "changed"; });

    QVERIFY(QDir(dir->path()).mkdir("sub"));
    const QString newFile = path("sub/n&w.q2m");
    prompts->fileNames << newFile;
    window->onSaveAsAction();
    QCOMPARE(prompts->dialogCaptions, QStringList { "Save Map..." });
    QCOMPARE(prompts->folders, QStringList { oldFile });
    QCOMPARE(ReadAll(oldFile), oldBytes);
    QCOMPARE(view->fileName, newFile);
    QVERIFY(view->undoStack->isClean());
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(0), QString("n&w.q2m"));
    QCOMPARE(QSettings().value("DialogDir").toString(), path("sub"));
    QCOMPARE(recentEntries().first(), "n&&w.q2m [" + path("sub") + "]");

    // Later saves go to the new file.
    ChangeMap(view, [](qx2::Map& m) { m.title = "again"; });
    window->onSaveAction();
    qx2::Map back;
    back.title = "again";
    back.mapData.resize(8, 6);
    QCOMPARE(ReadAll(newFile), MapBytes(back));
    QCOMPARE(ReadAll(oldFile), oldBytes);
    QCOMPARE(prompts->dialogCaptions.size(), 1);
    QVERIFY(prompts->boxes.isEmpty());
}

void TestFiles::untitledSaveAsksForName()
{
    window->createNewMap();
    QX2EditorWidget* view = window->currentEditor();
    ChangeMap(view, [](qx2::Map& m) { m.title = "new"; });
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    QCOMPARE(tabs->tabText(0), QString("Untitled Map *"));

    // Cancelled: nothing changes.
    QSettings().setValue("DialogDir", dir->path());
    QVERIFY(!window->saveTab(0));
    QCOMPARE(prompts->dialogCaptions, QStringList { "Save Map..." });
    QCOMPARE(prompts->folders, QStringList { path("Untitled Map") });
    QCOMPARE(tabs->tabText(0), QString("Untitled Map *"));
    QVERIFY(view->fileName.isEmpty());
    QVERIFY(recentEntries().isEmpty());

    window->createNewScript();
    prompts->fileNames << path("s.q2g");
    QVERIFY(window->saveTab(1));
    QCOMPARE(prompts->dialogCaptions.last(), QString("Save Game Script..."));
    QCOMPARE(prompts->folders.last(), path("Untitled Script"));
    QCOMPARE(tabs->tabText(1), QString("s.q2g"));
    QVERIFY(ReadAll(path("s.q2g")).startsWith("game \"My QX2 Game\"\n0 flags =\n"));
}

void TestFiles::typedNameGetsSuffix_data()
{
    QTest::addColumn<bool>("script");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    QTest::newRow("map") << false << "level" << "level.q2m";
    QTest::newRow("script") << true << "pack" << "pack.q2g";
    // The name already has a suffix, even if an unsupported one, so none is added: "level.v2"
    // stays, while "level" becomes "level.q2m".
    QTest::newRow("map with a suffix of its own") << false << "level.v2" << "level.v2";
}

// A document saved under a typed name can be opened again, which goes by
// the suffix.
void TestFiles::typedNameGetsSuffix()
{
    QFETCH(bool, script);
    QFETCH(QString, typed);
    QFETCH(QString, saved);

    if (script)
        window->createNewScript();
    else
        window->createNewMap();
    prompts->fileNames << path(typed);
    QVERIFY(window->saveTab(0));
    // Without a folder of a last save the name alone is proposed.
    QCOMPARE(prompts->folders, QStringList { script ? "Untitled Script" : "Untitled Map" });
    QVERIFY(QFileInfo::exists(path(saved)));
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(0), saved);

    if (saved.endsWith(".v2"))
        return;
    window->closeAllTabs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->loadFile(path(saved));
    QVERIFY(prompts->boxes.isEmpty());
    if (script)
        QCOMPARE(MainWindowProbe::currentGameScript(*window), path(saved));
    else
        QCOMPARE(window->currentEditor()->fileName, path(saved));
}

void TestFiles::scriptText()
{
    window->createNewScript();
    QX2ScriptEditor* editor = window->currentScriptEditor();
    editor->setPlainText(QString::fromUtf8("game \"Caf\xc3\xa9 \xe2\x82\xac\"\nmap \"a\"\n"));
    prompts->fileNames << path("s.q2g");
    QVERIFY(window->saveTab(0));
    QCOMPARE(ReadAll(path("s.q2g")), QByteArray("game \"Caf\xe9 ?\"\nmap \"a\"\n"));
    QVERIFY(!editor->isModified());
    QVERIFY(prompts->boxes.isEmpty());
}

void TestFiles::scriptWithNulByte()
{
    const QString file = path("nul.q2g");
    // The explicit length is needed because a QByteArray made from a plain string would stop at
    // the first NUL.
    WriteBytes(file, QByteArray("game \"G\"\nmap \"a\"\0map \"b\"\n", 26));
    window->editScript(file);
    QX2ScriptEditor* editor = window->currentScriptEditor();
    // The text ends right before the NUL, so the second map is missing from the editor. The
    // warning has to say so, since saving would drop it from the file.
    QCOMPARE(editor->toPlainText(), QString("game \"G\"\nmap \"a\""));
    QCOMPARE(prompts->boxes.size(), 1);
    QCOMPARE(prompts->boxes[0].kind, QString("warning"));
    QVERIFY(prompts->boxes[0].text.contains(file));
    QVERIFY(prompts->boxes[0].text.contains("will not be saved"));
    QVERIFY(!editor->isModified());
}

void TestFiles::unreadableScriptText()
{
    window->editScript(path("none.q2g"));
    QCOMPARE(prompts->shown("critical"),
             QStringList { "Error opening file: Could not open " + path("none.q2g") + " for reading" });
    // A script that cannot be read leaves no empty tab behind.
    QCOMPARE(MainWindowProbe::tabs(*window)->count(), 0);
    QVERIFY(recentEntries().isEmpty());
}

void TestFiles::savingTheDockScriptReloadsIt()
{
    WriteTitledMap(path("a.q2m"), "A");
    WriteTitledMap(path("b.q2m"), "B");
    const QString file = path("g.q2g");
    WriteBytes(file, "map \"a.q2m\"\n");
    window->loadFile(file);
    auto* list = MainWindowProbe::mapList(*window);
    QCOMPARE(list->count(), 1);

    // The same file is now loaded as the game script and open as text, which is the case where
    // saving has to refresh the list.
    window->editScript(file);
    QX2ScriptEditor* editor = window->currentScriptEditor();
    // A fresh cursor stands at the start; without this move the new line would come first and map
    // B would be item 0.
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText("map \"b.q2m\"\n");
    QCOMPARE(list->count(), 1); // editing alone changes nothing
    window->onSaveAction();
    QCOMPARE(list->count(), 2);
    // The label is the position counted from 1, then the title read from the map file, not the
    // file name.
    QCOMPARE(list->item(1)->text(), QString("2 - B"));
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(0), QString("g.q2g"));
}

void TestFiles::newScriptSelectsTheName()
{
    window->createNewScript();
    QX2ScriptEditor* editor = window->currentScriptEditor();
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(0), QString("Untitled Script"));
    QVERIFY(!editor->isModified());
    // The placeholder name is selected, so the first typing replaces it and leaves the rest of the
    // template alone.
    QCOMPARE(editor->textCursor().selectedText(), QString("My QX2 Game"));
    editor->insertPlainText("Mine");
    QCOMPARE(editor->toPlainText(),
             QString("game \"Mine\"\n0 flags =\n0 score =\n0 hispeed =\n1 level =\n"));
}

void TestFiles::recentMenu()
{
    WriteTitledMap(path("a.q2m"), "A");
    WriteTitledMap(path("b&c.q2m"), "B");
    window->loadFile(path("a.q2m"));
    window->loadFile(path("b&c.q2m"));
    window->loadFile(path("gone.q2m"));
    const QString a = "a.q2m [" + dir->path() + "]";
    const QString b = "b&&c.q2m [" + dir->path() + "]";
    // Newest first. The failed load of gone.q2m adds nothing.
    QCOMPARE(recentEntries(), QStringList({ b, a }));

    // Opening an open map again moves it up; so does saving.
    window->loadFile(path("a.q2m"));
    QCOMPARE(recentEntries(), QStringList({ a, b }));
    QCOMPARE(MainWindowProbe::tabs(*window)->count(), 2);
    // Tabs stay in the order they were opened, so index 1 is still b&c.q2m although a.q2m was
    // loaded last.
    QVERIFY(window->saveTab(1));
    QCOMPARE(recentEntries(), QStringList({ b, a }));

    // An entry whose file went away reports it and stays.
    QFile::remove(path("a.q2m"));
    // With its tab still open, a.q2m would not have to be read again and the missing file would go
    // unnoticed.
    window->closeAllTabs();
    // The earlier failure with gone.q2m left a box that would be counted below.
    prompts->boxes.clear();
    QMenu* menu = MainWindowProbe::recentMenu(*window);
    for (QAction* action : menu->actions()) {
        if (action->text() == a)
            action->trigger();
    }
    QCOMPARE(prompts->shown("critical"), QStringList { "Error loading map: Could not open " + path("a.q2m") + " for reading." });
    QCOMPARE(recentEntries(), QStringList({ b, a }));

    // The remaining file still opens from its entry, and its tab becomes the current one.
    for (QAction* action : menu->actions()) {
        if (action->text() == b)
            action->trigger();
    }
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(MainWindowProbe::tabs(*window)->currentIndex()),
             QString("b&c.q2m"));

    for (QAction* action : menu->actions()) {
        if (action->text() == "Clear List")
            action->trigger();
    }
    QCOMPARE(recentEntries(), QStringList());
    // What is left is the separator and "Clear List" itself.
    QCOMPARE(menu->actions().size(), 2);
    QVERIFY(menu->actions()[0]->isSeparator());
}

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
TESSLAR_TEST_MAIN(TestFiles)
#include "tst_files.moc"

// Opening a map writes the recent list: on a full disk the settings file
// keeps every setting it had instead of going empty.
void TestFiles::settingsSurviveAFullDisk()
{
    WriteTitledMap(path("a.q2m"), "A");
    WriteTitledMap(path("b.q2m"), "B");
    window->loadFile(path("a.q2m"));
    {
        QSettings settings;
        settings.setValue("WindowState", QByteArray(400, 'w'));
    }
    const QString conf = QSettings().fileName();
    const QByteArray before = ReadAll(conf);
    QVERIFY(before.size() > 400);
    {
        FileSizeLimit limit(160);
        window->loadFile(path("b.q2m"));
    }
    QCOMPARE(MainWindowProbe::tabs(*window)->count(), 2);
    QCOMPARE(ReadAll(conf), before);
    QCOMPARE(QSettings().value("RecentFiles/File_00").toString(), path("a.q2m"));
    QVERIFY(!QSettings().contains("RecentFiles/File_01"));

    window->loadFile(path("b.q2m"));
    QCOMPARE(recentEntries(), QStringList({ "b.q2m [" + dir->path() + "]", "a.q2m [" + dir->path() + "]" }));
    QCOMPARE(QSettings().value("WindowState").toByteArray(), QByteArray(400, 'w'));
}
