/*
 * Runs the import of one level from a levelset, from the menu action to the new tab, and checks
 * the proposed name, the unsaved state, and that a cancelled or failed import leaves tabs and
 * settings alone. writeLevelset makes the input file, and runImport queues its path for the file
 * dialog and answers the import dialog while the action is still waiting in it. The tests then
 * look at the tabs, the stored folders and the recorded boxes.
 */
#include "filesfixture.h"

#include "importdialog.h"
#include "leveldata.h"
#include "levelset.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <functional>

using namespace EditorTest;

class TestImport : public WindowWithFiles {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void proposedName_data();
    void proposedName();
    void firstSaveAsksForName();
    void closingAsksToSave();
    void cancelledImportChangesNothing_data();
    void cancelledImportChangesNothing();
    void unreadableLevelset_data();
    void unreadableLevelset();

private:
    // A levelset of `count` levels titled "Level 1", "Level 2" and so on.
    QString writeLevelset(const QString& name, int count);
    // Runs the import, choosing the level at `row` in the import dialog;
    // a negative row cancels the dialog.
    void runImport(const QString& levelset, int row);
};

void TestImport::init()
{
    start();
}

void TestImport::cleanup()
{
    stop();
}

QString TestImport::writeLevelset(const QString& name, int count)
{
    qxl::Levelset set;
    for (int i = 0; i < count; ++i) {
        qxl::LevelData* level = set.addLevel();
        level->title = "Level " + std::to_string(i + 1);
        // Title and time limit both follow the position, so a test can tell which level came over:
        // row 11 holds "Level 12" with a limit of 111.
        level->timeLimit = 100 + i;
    }
    qxl::BufferStream out;
    set.write(&out);
    const QString path = dir->filePath(name);
    WriteBytes(path, fixture::Bytes(out));
    return path;
}

void TestImport::runImport(const QString& levelset, int row)
{
    prompts->fileNames << levelset;
    bool shown = false;
    // The trigger below does not return until the import dialog is closed, so the answer is
    // scheduled beforehand. The timer fires once the dialog's own event loop is running.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ImportDialog*>(QApplication::activeModalWidget());
        // If the active dialog is not the import dialog, shown stays false and the check after the
        // trigger fails.
        if (!dialog)
            return;
        shown = true;
        if (row < 0) {
            dialog->reject();
            return;
        }
        dialog->findChild<QComboBox*>()->setCurrentIndex(row);
        dialog->accept();
    });
    MainWindowProbe::action(*window, TesslarMain::ActImportQX1)->trigger();
    QVERIFY(shown);
    QCOMPARE(prompts->dialogCaptions.last(), QString("Import Map..."));
}

void TestImport::proposedName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");

    // The number is the row plus one, padded to three digits: row 11 gives 012. Level 1000 keeps
    // all four digits.
    QTest::newRow("12th level") << "set.dat" << 12 << 11 << "set-012.q2m *";
    QTest::newRow("first level") << "set.dat" << 3 << 0 << "set-001.q2m *";
    QTest::newRow("1000th level") << "big.qxl" << 1000 << 999 << "big-1000.q2m *";
    // The name ends at the first full stop, not the last, so "old" and "set" are dropped.
    QTest::newRow("several full stops") << "my.old.set.dat" << 2 << 1 << "my-002.q2m *";
    // The name must come through unchanged, although QString::arg could take %2 for a place to
    // fill and a tab could take & for a shortcut mark.
    QTest::newRow("percent and ampersand") << "a%2&b.dat" << 1 << 0 << "a%2&b-001.q2m *";
}

void TestImport::proposedName()
{
    QFETCH(QString, fileName);
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(QString, title);

    runImport(writeLevelset(fileName, count), row);
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), title);
    QVERIFY(!IsFloating(tabs, 0));
    QX2EditorWidget* view = window->currentEditor();
    // The tab shows a proposed name, but the map has no file yet and its undo stack is not clean,
    // so it counts as new and unsaved.
    QVERIFY(view->fileName.isEmpty());
    QVERIFY(!view->undoStack->isClean());
    QCOMPARE(view->map->title, "Level " + std::to_string(row + 1));
    QCOMPARE(int(view->map->option.timeLimit), 100 + row);
    QCOMPARE(QSettings().value("Import/DialogDir").toString(), dir->path());
    // The next import starts where this one found its levelset.
    prompts->fileNames.clear();
    // No name is queued now, so this import ends at the file dialog, but the folder it was offered
    // is still recorded. The first import was offered none, the second the folder of the levelset.
    MainWindowProbe::action(*window, TesslarMain::ActImportQX1)->trigger();
    QCOMPARE(prompts->folders, QStringList({ QString(), dir->path() }));
    // Nothing is written until the user saves.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList { fileName });
    QVERIFY(prompts->boxes.isEmpty());
}

void TestImport::firstSaveAsksForName()
{
    QVERIFY(QDir(dir->path()).mkdir("maps"));
    // Saving and importing remember their folders under separate keys. The save must propose this
    // one, not the folder the levelset came from.
    QSettings().setValue("DialogDir", dir->filePath("maps"));
    runImport(writeLevelset("set.dat", 2), 1);
    QX2EditorWidget* view = window->currentEditor();

    // Cancelled: still unsaved and without a file.
    QVERIFY(!window->saveTab(0));
    QCOMPARE(prompts->dialogCaptions.last(), QString("Save Map..."));
    // The dialog proposes the name on the tab, in the folder of the last save.
    QCOMPARE(prompts->folders.last(), dir->filePath("maps/set-002.q2m"));
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(0), QString("set-002.q2m *"));
    QVERIFY(view->fileName.isEmpty());
    QVERIFY(!view->undoStack->isClean());
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList { "set.dat" });

    const QString target = dir->filePath("maps/mine.q2m");
    // The first save found no name in the queue and so counted as cancelled. With one queued, the
    // same call goes through.
    prompts->fileNames << target;
    QVERIFY(window->saveTab(0));
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(0), QString("mine.q2m"));
    QVERIFY(view->undoStack->isClean());
    QCOMPARE(ReadAll(target), MapBytes(*view->map));
}

void TestImport::closingAsksToSave()
{
    runImport(writeLevelset("set.dat", 1), 0);
    // The answer must wait in the queue before the tab is closed, because the question is asked
    // inside that call.
    prompts->answers.enqueue(QMessageBox::Cancel);
    window->onTabClosed(0);
    QCOMPARE(prompts->shown("question"), QStringList { "Save Map: Save changes to new map before closing?" });
    QCOMPARE(MainWindowProbe::tabs(*window)->count(), 1);
}

void TestImport::cancelledImportChangesNothing_data()
{
    QTest::addColumn<bool>("fileDialog");
    QTest::newRow("file dialog") << true;
    QTest::newRow("import dialog") << false;
}

void TestImport::cancelledImportChangesNothing()
{
    QFETCH(bool, fileDialog);
    const QString levelset = writeLevelset("set.dat", 2);
    // With no name queued, the file dialog is cancelled and the import dialog is not reached. The
    // other row gets one step further and rejects the import dialog. Neither may store the folder.
    if (fileDialog)
        MainWindowProbe::action(*window, TesslarMain::ActImportQX1)->trigger();
    else
        runImport(levelset, -1);
    QCOMPARE(MainWindowProbe::tabs(*window)->count(), 0);
    QVERIFY(!QSettings().contains("Import/DialogDir"));
    QVERIFY(prompts->boxes.isEmpty());
}

void TestImport::unreadableLevelset_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: nothing is written; "folder": a folder is made
    QTest::addColumn<QString>("box");      // %1 is the levelset's path

    QTest::newRow("missing") << "gone.dat" << QByteArray() << "Could not open '%1' for reading";
    // QByteArray("") is empty but not null, so a file of zero bytes is written. The null array in
    // the row above writes no file at all.
    QTest::newRow("empty") << "empty.dat" << QByteArray("") << "%1 is empty or cut short (Read past end of stream).";
    QTest::newRow("damaged") << "text.qxl" << QByteArray("just some text here")
                             << "%1 is damaged: Invalid levelset header.";
    QTest::newRow("folder") << "dir.dat" << QByteArray("folder") << "%1 is a folder, not a levelset.";
}

// The box goes through the window's prompts; the dialog still opens, and
// accepting it imports nothing.
void TestImport::unreadableLevelset()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);

    const QString path = dir->filePath(name);
    if (bytes == "folder")
        QVERIFY(QDir(dir->path()).mkdir(name));
    else if (!bytes.isNull())
        WriteBytes(path, bytes);
    runImport(path, 0);
    // One box is expected for each kind of failure, with the levelset's path in it.
    QCOMPARE(prompts->shown("critical"), QStringList { "Error importing levelset: " + box.arg(path) });
    QCOMPARE(MainWindowProbe::tabs(*window)->count(), 0);
    QVERIFY(!QSettings().contains("Import/DialogDir"));
}

TESSLAR_TEST_MAIN(TestImport)
#include "tst_import.moc"
