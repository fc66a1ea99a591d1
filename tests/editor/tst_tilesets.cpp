/*
 * Checks which tilesets the editor's main window finds in its search folders, which one it starts
 * with, and how a change of tileset or scale reaches the settings and an open map. Cases that need
 * tileset files or a stored name put them in place before building the window, because its
 * start-up result is what they compare. The last test runs a copy of this same executable with a
 * flag, so main leads either to the test runner or to a bare start that is expected to end with
 * exit code 1.
 */
#include "filebytes.h"
#include "mainwindowfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtEndian>

#include <cstdio>
#include <sys/stat.h>

using namespace EditorTest;
using fixture::WriteBytes;

class TestTilesets : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void searchFolders();
    void searchOrderAndSkips();
    void missingFoldersAreNotReplaced();
    void storedNameChoosesTileset_data();
    void storedNameChoosesTileset();
    void choosingTilesetAndScale();
    void noTilesetExits();
};

namespace {

const char ChildFlag[] = "--start-without-tileset";

// The path hangs on the executable's folder, not on the working directory, so a copy of the
// program in another place looks for its tileset there.
QString DefaultTilesetPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quarnex/QX2.tis");
}

// On Unix QDir::home() follows the HOME variable, which lets noTilesetExits redirect this folder
// for its child process.
QString HomeTilesets()
{
    return QDir::home().filePath(QStringLiteral(".quarnex"));
}

// The default tileset under another name: the magic, then the name as a
// 32-bit length and its bytes, then the rest unchanged.
void WriteRenamedTileset(const QString& path, const QByteArray& name)
{
    const QByteArray bytes = fixture::ReadAll(DefaultTilesetPath());
    QVERIFY(!bytes.isEmpty());
    // The name's length sits at offset 8, right after the magic, and the name itself starts at
    // offset 12.
    const quint32 oldLength = qFromLittleEndian<quint32>(bytes.constData() + 8);
    QByteArray renamed = bytes.left(8);
    // Converted first so that the four raw bytes appended below are little-endian on any host:
    // "Beta" gives 04 00 00 00.
    const quint32 length = qToLittleEndian<quint32>(quint32(name.size()));
    renamed.append(reinterpret_cast<const char*>(&length), 4);
    renamed.append(name);
    renamed.append(bytes.mid(12 + int(oldLength)));
    WriteBytes(path, renamed);
}

// Separators become "|", so one list comparison also checks where the tilesets end and the scale
// entries begin.
QStringList MenuTexts(TesslarMain& window)
{
    QStringList texts;
    for (QAction* action : MainWindowProbe::tilesetMenu(window)->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// The expected name is read from the installed file, so the tests needn't repeat it; a failed load
// gives an empty string.
QString DefaultName()
{
    QX2ETileset tileset;
    return tileset.load(DefaultTilesetPath()) ? tileset.name : QString();
}

}

// Qt Test runs this before each test function and each data row, so a stored name or a file from
// one case can't affect the next.
void TestTilesets::init()
{
    ClearSettings();
    QDir(HomeTilesets()).removeRecursively();
}

void TestTilesets::cleanup()
{
    QDir(HomeTilesets()).removeRecursively();
    // This file lies beside the tileset folder, not in it, so the removal above doesn't reach it.
    // Cleanup also runs after a failed test.
    QFile::remove(QDir::home().filePath("stray.tis"));
}

void TestTilesets::searchFolders()
{
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/quarnex");
    QCOMPARE(TesslarMain::tilesetFolders(),
             QStringList({ program, "/usr/share/quarnex", "/usr/local/share/quarnex", HomeTilesets() }));
}

void TestTilesets::searchOrderAndSkips()
{
    QVERIFY(QDir().mkpath(HomeTilesets()));
    const QDir home(HomeTilesets());
    // Written before a.tis, so the expected order Alpha, Beta can't come from the order of
    // creation.
    WriteRenamedTileset(home.filePath("b.tis"), "Beta");
    WriteRenamedTileset(home.filePath("a.tis"), "Alpha");
    // The same file name as the program's own: listed too.
    WriteRenamedTileset(home.filePath("QX2.tis"), "Home copy");
    WriteBytes(home.filePath("c-not-a-tileset.tis"), "PNG? no, just text");
    QByteArray damaged("QXTILE02");
    // As a little-endian length this is 0x7fffffff, with no name bytes behind it. The file has to
    // be reported and left out of the menu.
    damaged.append("\xff\xff\xff\x7f", 4);
    WriteBytes(home.filePath("d-damaged.tis"), damaged);
    WriteBytes(home.filePath("e-not-tis.png"), "x");
    // Neither is read, and the FIFO never blocks the start.
    QVERIFY(home.mkdir("f-folder.tis"));
    // A plain open of a FIFO for reading waits for a writer, and none comes here, so a scan that
    // opened it that way would hang.
    QCOMPARE(mkfifo(QFile::encodeName(home.filePath("g-fifo.tis")).constData(), 0600), 0);

    // Has to stand before the window is built. It also makes the test fail if the message never
    // appears.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error registering tileset .*d-damaged\\.tis: .+"));
    auto window = NewWindow();
    // Folders in search order, each in file-name order (capitals first).
    QCOMPARE(MenuTexts(*window), QStringList({ DefaultName(), "Home copy", "Alpha", "Beta", "|", "Original Size",
                                               "Scale 2X" }));
    const QList<QAction*> actions = MainWindowProbe::tilesetGroup(*window)->actions();
    // Only the four tilesets belong to the exclusive group; the scale entries share the menu but
    // not the group.
    QCOMPARE(actions.size(), 4);
    QVERIFY(MainWindowProbe::tilesetGroup(*window)->isExclusive());
    QVERIFY(actions.first()->isChecked());
    QCOMPARE(MainWindowProbe::tileset(*window)->name, DefaultName());
    for (QAction* action : actions) {
        QVERIFY(action->isCheckable());
        auto* tileset = action->data().value<QX2ETileset*>();
        QVERIFY(tileset);
        // The window as parent deletes the tilesets with itself, so the raw pointers held by the
        // actions depend on the window's lifetime.
        QCOMPARE(tileset->parent(), window.get());
        QCOMPARE(action->statusTip(), tileset->description);
    }
}

void TestTilesets::missingFoldersAreNotReplaced()
{
    // No ".quarnex" in the home folder: a tileset lying in the home folder
    // itself is no tileset of ours.
    WriteRenamedTileset(QDir::home().filePath("stray.tis"), "Stray");
    auto window = NewWindow();
    QCOMPARE(MenuTexts(*window), QStringList({ DefaultName(), "|", "Original Size", "Scale 2X" }));
}

void TestTilesets::storedNameChoosesTileset_data()
{
    QTest::addColumn<QString>("stored");
    // An empty value stands for the default tileset, whose name is filled in when the test runs.
    QTest::addColumn<QString>("chosen");
    QTest::newRow("match") << "b.tis" << "Beta";
    // Both the program's folder and the home folder hold a QX2.tis. The program's folder is
    // searched first, so its tileset wins over "Home copy".
    QTest::newRow("first of two with the name") << "QX2.tis" << "";
    QTest::newRow("case matters") << "B.TIS" << "";
    QTest::newRow("no such tileset") << "gone.tis" << "";
}

void TestTilesets::storedNameChoosesTileset()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    if (chosen.isEmpty())
        chosen = DefaultName();

    QVERIFY(QDir().mkpath(HomeTilesets()));
    WriteRenamedTileset(QDir(HomeTilesets()).filePath("b.tis"), "Beta");
    WriteRenamedTileset(QDir(HomeTilesets()).filePath("QX2.tis"), "Home copy");
    // Stored before the window exists, since the choice is made while it starts.
    QSettings().setValue("TilesetName", stored);
    auto window = NewWindow(false);
    QCOMPARE(MainWindowProbe::tileset(*window)->name, chosen);
    QCOMPARE(MainWindowProbe::tilesetGroup(*window)->checkedAction()->text(), chosen);
}

void TestTilesets::choosingTilesetAndScale()
{
    QVERIFY(QDir().mkpath(HomeTilesets()));
    WriteRenamedTileset(QDir(HomeTilesets()).filePath("a.tis"), "Alpha");
    auto window = NewWindow();
    QSignalSpy changed(window.get(), &TesslarMain::tilesetChanged);
    // Opened before any switch, to show that a map already open follows the new tileset.
    QX2EditorWidget* view = NewMapTab(*window);

    ActionByText(*window, "Scale 2X")->trigger();
    QX2ETileset* first = MainWindowProbe::tileset(*window);
    QCOMPARE(first->displayScale, 2.0);
    QCOMPARE(QSettings().value("TilesetScale").toInt(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).value<QX2ETileset*>(), first);

    ActionByText(*window, "Alpha")->trigger();
    QX2ETileset* alpha = MainWindowProbe::tileset(*window);
    QCOMPARE(alpha->name, QStringLiteral("Alpha"));
    // Alpha was never scaled itself: the 2.0 set on the first tileset is carried over when Alpha
    // becomes current.
    QCOMPARE(alpha->displayScale, 2.0);
    // The setting holds the file name, not the name shown in the menu.
    QCOMPARE(QSettings().value("TilesetName").toString(), QStringLiteral("a.tis"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(view->currentTileset(), alpha);

    // Only the current tileset's scale changes.
    ActionByText(*window, "Original Size")->trigger();
    QCOMPARE(alpha->displayScale, 1.0);
    QCOMPARE(first->displayScale, 2.0);
    QCOMPARE(QSettings().value("TilesetScale").toInt(), 1);
    QCOMPARE(changed.count(), 3);
}

// Run in a process of its own, from a folder with no tileset beside it.
static int StartWithoutTileset(int argc, char* argv[])
{
    class PrintedPrompts : public TesslarPrompts {
    public:
        void critical(QWidget* parent, const QString& title, const QString& text) override
        {
            TesslarPrompts::critical(parent, title, text);
            std::printf("critical: %s: %s\n", qPrintable(title), qPrintable(text));
            // Output to a pipe is buffered; flushing at once gets the line out however the process
            // ends afterwards.
            std::fflush(stdout);
        }
    };
    // Installed on the application, this filter sees the events of its objects. It returns false
    // so that they are still delivered, and prints a line for a shown widget, which would spoil
    // the output the parent process expects.
    class ShowWatch : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType()) {
                std::printf("shown: %s\n", watched->metaObject()->className());
                std::fflush(stdout);
            }
            return false;
        }
    };

    QApplication app(argc, argv);
    UseProgramNames();
    // The prompts and the filter must be in place before the window, because the error is raised
    // during its construction.
    PrintedPrompts prompts;
    ShowWatch watch;
    app.installEventFilter(&watch);
    TesslarMain window;
    // Reached only if the constructor returns. The parent expects neither this line nor exit code
    // 0.
    std::printf("constructed\n");
    return 0;
}

void TestTilesets::noTilesetExits()
{
    // These two search folders are fixed paths that the environment can't redirect, so the test
    // can't run where one exists.
    for (const QString& folder : { QStringLiteral("/usr/share/quarnex"), QStringLiteral("/usr/local/share/quarnex") }) {
        if (QDir(folder).exists())
            QSKIP("this machine has tilesets installed");
    }
    QTemporaryDir place;
    QVERIFY(QDir().mkpath(place.filePath("bin")) && QDir().mkpath(place.filePath("home")));
    const QString program = place.filePath("bin/tst_tilesets");
    // Copying moves the program's folder too: "../share/quarnex" seen from the new bin folder
    // doesn't exist.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Together these keep the child away from the user's own tilesets and settings.
    env.insert("HOME", place.filePath("home"));
    env.insert("XDG_CONFIG_HOME", place.filePath("home/.config"));
    env.insert("XDG_DATA_HOME", place.filePath("home/.local/share"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, { QString::fromLatin1(ChildFlag) });
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Checked first, as the exit code means something only after a normal exit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    // The whole output is compared, so an additional "shown:" or "constructed" line fails the
    // test.
    QCOMPARE(output, QStringLiteral("critical: Error loading tilesets: Error: No tilesets found.  Please check your "
                                    "Quarnex installation\n"));
}

int main(int argc, char* argv[])
{
    // Handled before the test runner starts, so the child process runs no tests.
    if (argc > 1 && qstrcmp(argv[1], ChildFlag) == 0)
        return StartWithoutTileset(argc, argv);
    return EditorTest::RunWindowTests<TestTilesets>(argc, argv);
}

#include "tst_tilesets.moc"
