// Playtests run on stand-ins: a fake Steam root with version files and a
// compatdata folder, a fake Proton launcher (a python3 script that records
// its arguments, working folder, the STEAM variables and a copy of the game
// folder, then exits, fails, crashes or waits as the test asks) and fake
// game folders. The browser is a URL handler.

#include "filebytes.h"
#include "filesizelimit.h"
#include "mainwindowfixture.h"
#include "taggedfieldfixture.h"
#include "testsetupdialog.h"

#include "bufferstream.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QUndoStack>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

using namespace EditorTest;
using fixture::Field;
using fixture::ReadAll;
using fixture::StringField;
using fixture::WriteAll;

namespace {

const char LauncherScript[] = R"(import json, os, shutil, signal, sys, time
record = os.environ["PLAYTEST_RECORD"]
shutil.copytree(os.getcwd(), os.path.join(record, "found"), symlinks=True)
names = ("STEAM_COMPAT_CLIENT_INSTALL_PATH", "STEAM_COMPAT_DATA_PATH", "SteamAppId", "SteamGameId")
info = {"argv": sys.argv, "cwd": os.getcwd(), "env": {n: os.environ.get(n) for n in names}}
with open(os.path.join(record, "run.json.part"), "w") as f:
    json.dump(info, f)
os.rename(os.path.join(record, "run.json.part"), os.path.join(record, "run.json"))
if os.environ.get("PLAYTEST_SAY"):
    print("launcher says hello", flush=True)
    print("launcher complains", file=sys.stderr, flush=True)
mode = os.environ.get("PLAYTEST_MODE", "exit")
if mode == "deaf":
    os.close(0)
if mode in ("wait", "deaf"):
    for _ in range(6000):
        if os.path.exists(os.path.join(record, "release")):
            break
        time.sleep(0.05)
elif mode == "fail":
    sys.exit(3)
elif mode == "crash":
    os.kill(os.getpid(), signal.SIGKILL)
)";

// The bytes expected in playtest.q2g, compared whole; a changed space or line feed in the script
// the editor writes fails the test. The 85 bytes also matter to fullDiskStartsNothing, whose
// limits of 16 and 200 lie on either side of that length.
const QByteArray PlaytestScript = "game \"Tesslar-playtest\"\n0 flags =\n0 score =\n0 hispeed =\n1 level =\n"
                                  "map \"playtest.q2m\"\n";

// The two ids differ so that a test can tell which setting the playtest used for the game it
// recognised.
const QString SecondId = QStringLiteral("4242");
const QString FirstId = QStringLiteral("1717");

// Every entry below a folder with its bytes, "path=bytes" (links as "path->target").
QStringList Listing(const QString& folder)
{
    // Two listings taken at different times can be compared with QCOMPARE: names, kinds, link
    // targets and file contents all count, while times and permissions do not.
    QStringList entries;
    // Hidden entries and links with a missing target are listed too, so leftovers of those kinds
    // show up. Without the FollowSymlinks flag the iterator reports a link but does not descend
    // into it.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        const QFileInfo info(path);
        // The link check comes first because isDir() and ReadAll() follow a link and would
        // describe its target instead.
        if (info.isSymLink())
            entries << name + QStringLiteral("->") + info.symLinkTarget();
        else if (info.isDir())
            entries << name + QLatin1Char('/');
        else
            entries << name + QLatin1Char('=') + QString::fromLatin1(ReadAll(path).toHex());
    }
    // QDirIterator promises no order, so without the sort two equal folders could compare as
    // different.
    entries.sort();
    return entries;
}

// Builds the 100-byte record that the tests expect in the GAME and SAVE fields of the save files.
// Everything is zero except byte 24, which is 1, and byte 0, which the caller chooses: 2 for GAME
// and 6 for SAVE.
QByteArray SaveRecord(uint8_t first)
{
    QByteArray record(100, '\0');
    record[0] = char(first);
    record[24] = 1;
    return record;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Whether the variable was set is remembered apart from its value, because qgetenv() returns
    // an empty array both for an unset variable and for an empty one. Only the pointer to the name
    // is kept, so the name must outlive the object; the callers pass literals.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        // The old value has to be read before qputenv() overwrites it.
        m_old = qgetenv(name);
        qputenv(name, value);
    }
    // A variable that was not set before is removed rather than left empty, since a child process
    // can tell the two apart.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Catches what the editor writes to one of its standard streams.
class CapturedStream {
public:
    // Redirects at the level of the file descriptor, so text written past the FILE buffer is
    // caught as well. The old descriptor is duplicated into m_saved to allow the way back.
    CapturedStream(FILE* stream, const QString& path) : m_stream(stream), m_path(path)
    {
        // Text buffered before the capture belongs to the old target, so it is pushed out before
        // the descriptor changes.
        fflush(m_stream);
        m_saved = dup(fileno(m_stream));
        // The file is opened just to get a descriptor. After dup2() the stream has its own
        // reference to the file, so closing target leaves the capture working.
        FILE* target = fopen(path.toLocal8Bit().constData(), "w");
        dup2(fileno(target), fileno(m_stream));
        fclose(target);
    }
    // Covers a test that returns early on a failed check: the stream goes back to its old target
    // even when restore() was not called.
    ~CapturedStream() { restore(); }
    // Ends the capture and returns the caught text. A second call, such as the one from the
    // destructor, finds m_saved at -1, leaves the stream alone and just reads the file again.
    QByteArray restore()
    {
        if (m_saved >= 0) {
            // Without this flush the text still in the buffer would go to the restored stream and
            // be missing from the file.
            fflush(m_stream);
            dup2(m_saved, fileno(m_stream));
            close(m_saved);
            m_saved = -1;
        }
        return ReadAll(m_path);
    }

private:
    FILE* m_stream;
    QString m_path;
    int m_saved = -1;
};

// A fake Steam root, Proton folders and a game folder in one temporary folder.
class Rig {
public:
    // The record folder's path goes into the environment here because the launcher runs as a
    // grandchild of the test and inherits it. record() uses m_dir, which is therefore declared
    // before m_recordEnv. Since the variable is process-wide, a second Rig alive at the same time
    // would take over the first one's launcher runs.
    Rig() : m_recordEnv("PLAYTEST_RECORD", record().toLocal8Bit())
    {
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("steam/steamapps/common"));
        root.mkpath(QStringLiteral("steam/steamapps/compatdata"));
        root.mkpath(QStringLiteral("record"));
        WriteAll(path(QStringLiteral("launcher.py")), LauncherScript);
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString steam() const { return path(QStringLiteral("steam")); }
    QString game() const { return path(QStringLiteral("game")); }
    QString record() const { return path(QStringLiteral("record")); }
    // exeName may contain a folder, as in "Games/QuIbS2.EXE". The game's data folder then lies
    // beside the executable in game/Games and not in game/, so tests derive it from exe().
    QString exe() const { return path(QStringLiteral("game/") + exeName); }

    // A Proton folder with its version file; without the launcher when `launcher` is false.
    void addProton(const QString& folder, const QByteArray& version, bool launcher = true)
    {
        // The folder's name carries no meaning of its own here: the version file is what
        // choosesProton varies, while the folder name serves as the tie-break and to identify the
        // winner.
        const QString base = steam() + QStringLiteral("/steamapps/common/") + folder;
        WriteAll(base + QStringLiteral("/version"), version);
        if (launcher)
            QFile::copy(path(QStringLiteral("launcher.py")), base + QStringLiteral("/proton"));
    }
    // Gives the path whether or not a launcher exists there, which choosesProton uses to set a
    // launcher path that leads nowhere.
    QString protonOf(const QString& folder) const
    {
        return steam() + QStringLiteral("/steamapps/common/") + folder + QStringLiteral("/proton");
    }

    // The game's executable, with or without the text that marks a saves folder.
    void addGame(const QString& name, bool savesFolder)
    {
        // exe() is built from exeName, so the name must be stored before the first use of exe()
        // and before configure() writes the setting.
        exeName = name;
        // The explicit length of 4 keeps the zero byte in the header; as a plain literal the array
        // would stop before it. The marker text thus comes after a zero byte, and a search that
        // treated the file as a C string would miss it.
        WriteAll(exe(), QByteArray("MZ\x90\0", 4) + (savesFolder ? "%s\\data\\saves\\%s" : "%s\\save\\%s"));
        // Only data/games is made. data/saves is left out on purpose, so that a playtest has to
        // create it, and leftInGame() allows for that.
        QDir(QFileInfo(exe()).absolutePath()).mkpath(QStringLiteral("data/games"));
    }

    // The settings of a working set-up: the game and the Steam root; Proton is searched.
    void configure() const
    {
        // ProtonExe stays unset, which makes the editor search the Steam root. Call this after
        // addGame(), because exe() depends on the name given there; tests that need other values
        // overwrite single settings afterwards.
        QSettings settings;
        settings.setValue(QLatin1String(TestSettings::Quibs2Exe), exe());
        settings.setValue(QLatin1String(TestSettings::SteamRoot), steam());
        settings.setValue(QLatin1String(TestSettings::SecondGameAppId), SecondId);
        settings.setValue(QLatin1String(TestSettings::FirstGameAppId), FirstId);
    }

    // The file gets this name by a rename after the copy of the game folder is done, so a true
    // result also means that found() and run() can be used.
    bool ran() const { return QFileInfo::exists(path(QStringLiteral("record/run.json"))); }
    QJsonObject run() const
    {
        // When the launcher has not run, the document is null and this returns an empty object, so
        // tests check ran() first.
        return QJsonDocument::fromJson(ReadAll(path(QStringLiteral("record/run.json")))).object();
    }
    // A file of the game folder as the launcher found it.
    QByteArray found(const QString& relative) const
    {
        // A missing file reads as empty bytes, the same as an empty file. Where the difference
        // matters, the tests ask QFileInfo::exists() as well.
        return ReadAll(path(QStringLiteral("record/found/") + relative));
    }
    // Ends the "wait" and "deaf" modes: the launcher looks for this file every 0.05 s and then
    // exits normally.
    void release() const { WriteAll(path(QStringLiteral("record/release")), QByteArray()); }

    // The second release with one Proton, configured.
    void setUp(bool savesFolder = true)
    {
        // The order counts: configure() stores the path of the executable that addGame() names.
        addGame(QStringLiteral("quibs2.exe"), savesFolder);
        addProton(QStringLiteral("Proton 7.0"), "1650000000 proton-7.0-3\n");
        configure();
    }

    // The game folder after a playtest: only the empty saves folder it made may remain.
    QStringList leftInGame() const
    {
        // Only the folder's own entry is dropped. A file left inside it would be listed as
        // "data/saves/name=..." and still fail the comparison.
        QStringList entries = Listing(game());
        entries.removeAll(QStringLiteral("data/saves/"));
        return entries;
    }

    QString exeName = QStringLiteral("quibs2.exe");

private:
    // Declared before m_recordEnv, whose initial value needs this folder's path. Members are
    // destroyed in reverse order, so the variable is put back before the folder is deleted.
    QTemporaryDir m_dir;
    ScopedEnv m_recordEnv; // where the launcher records
};

// A map tab whose map has a title and one edit that is not saved.
QX2EditorWidget* EditedMapTab(TesslarMain& window, int width = 12, int height = 9)
{
    // Returns null when no tab could be made, which callers check with QVERIFY before they rely on
    // the map.
    QX2EditorWidget* view = NewMapTab(window, width, height);
    if (!view)
        return nullptr;
    // The title starts with the single byte DC, outside ASCII, so the tests notice if the title is
    // converted to another encoding on its way into the save header.
    view->map->title = "\xDCnder test";
    qx2::Tile wall;
    wall.type = qx2::Tile::Wall;
    // The change goes through beginEdit() and endEdit() so that it lands on the undo stack and
    // makes it unclean. Setting the title or a tile directly, as other tests do, does not go that
    // way.
    view->beginEdit(TesslarHistory::EditTiles);
    view->putTile(wall, 0, 0, QX2EditorWidget::CombineReplace);
    view->endEdit();
    return view;
}

// A map whose cells take more than the packed block's 16-bit length holds.
QX2EditorWidget* TooLargeMapTab(TesslarMain& window)
{
    // 120 x 120 gives 14400 cells. The block's limit is 65535 bytes, about 4.5 for each cell, and
    // the modifier 0x12345 does not fit in 16 bits, which makes each cell large enough to pass it.
    QX2EditorWidget* view = NewMapTab(window, 120, 120);
    // The test on view stops the loop when no tab was made, and the null pointer goes back to the
    // caller's QVERIFY.
    for (int y = 0; view && y < 120; ++y) {
        for (int x = 0; x < 120; ++x)
            view->map->mapData.tileAt(x, y).modifier = 0x12345;
    }
    return view;
}

// The bytes that saving the map writes.
QByteArray SavedBytes(TesslarMain& window, qx2::Map* map)
{
    // Gives the reference that a playtest's map file and the browser address are compared with. It
    // uses the editor's own saveMap() on a throwaway path, so the tests check that the same bytes
    // arrive and not what those bytes mean. A failed save gives an empty array.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.q2m"));
    return window.saveMap(map, path) ? ReadAll(path) : QByteArray();
}

bool WaitForEnd(TesslarMain& window)
{
    // qWaitFor() runs the event loop, which QProcess needs to report its end. A null testProcess()
    // is the sign that the playtest is over. It is also null when none started, so this returns
    // true at once after a refusal and callers check ran() separately.
    return QTest::qWaitFor([&] { return !MainWindowProbe::testProcess(window); }, 60000);
}

// True once the launcher runs; false when the playtest did not start.
bool WaitForRun(TesslarMain& window, const Rig& rig)
{
    (void)QTest::qWaitFor([&] { return rig.ran() || !MainWindowProbe::testProcess(window); }, 60000);
    // The result of the wait is ignored because it also ends when the process goes away. What
    // counts is whether the launcher left its record, even if it has already finished.
    return rig.ran();
}

// The browser stand-in: records every address it is asked to open.
class Browser : public QObject {
    Q_OBJECT

public:
    // Qt calls the handler by its name through the meta-object system, so "open" must match the
    // slot below, and the slot must take a QUrl. Only https addresses are routed here.
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // The handler is global to the process. Removing it lets a later test, such as the first half
    // of browserTestRefusals, run with no browser.
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// Decoded by python3's own base64 and zlib.
QByteArray UnpackWithPython(const QByteArray& packed)
{
    // A second implementation does the decoding, so an error shared by the editor's packing and
    // Qt's unpacking cannot hide. If python3 fails, the output is empty and the caller's
    // comparison fails.
    QProcess python;
    const QString script = QStringLiteral("import sys, base64, zlib; sys.stdout.buffer.write("
                                          "zlib.decompress(base64.urlsafe_b64decode(sys.stdin.buffer.read())))");
    python.start(QStringLiteral("python3"), { QStringLiteral("-c"), script });
    python.write(packed);
    // The script reads its input up to the end of the stream; without closing the channel it would
    // wait until the time limit.
    python.closeWriteChannel();
    python.waitForFinished(60000);
    return python.readAllStandardOutput();
}

}

// Most tests follow one pattern: build a Rig, change or break something in it, take a Listing,
// make the window, start a playtest, and compare boxes, record and listing afterwards. Settings,
// PATH and other variables are usually arranged before the window is made or the playtest is
// started, because the editor reads them then.
class TestPlaytest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row, so no row sees the
    // settings of the one before it.
    void init()
    {
        ClearSettings();
        // Some rows of startsWithFilesArgumentsAndEnvironment create a Steam root at this standard
        // data location. Left in place, it would be found by the "no Steam root anywhere" row.
        QDir(PrivateHome().filePath(QStringLiteral(".qttest/share/Steam"))).removeRecursively();
    }

    void refusesToStart_data();
    void refusesToStart();
    void startsWithFilesArgumentsAndEnvironment_data();
    void startsWithFilesArgumentsAndEnvironment();
    void choosesProton_data();
    void choosesProton();
    void cleansUpWhenTheGameEnds_data();
    void cleansUpWhenTheGameEnds();
    void cleansUpAfterAFailedStart();
    void secondPlaytestWhileOneRunsWritesNothing();
    void errorWhileTheGameRunsLeavesItsFiles();
    void interruptedPlaytestGivesBackTheSaveList_data();
    void interruptedPlaytestGivesBackTheSaveList();
    void interruptedPlaytestKeepsANewerList();
    void fullDiskStartsNothing_data();
    void fullDiskStartsNothing();
    void linksInPlaceOfThePlaytestFoldersAreNeverFollowed();
    void closingTheWindowAsksAndStopsTheGame();
    void relaysTheGamesOutput();

    void packsTheMapIntoTheAddress_data();
    void packsTheMapIntoTheAddress();
    void browserTestRefusals();
};

void TestPlaytest::refusesToStart_data()
{
    // refusesToStart() compares this text to decide what to break, so it has to match there letter
    // for letter. A text that matches nothing breaks nothing, and the playtest would start.
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("box"); // "title: text"; %GAME% the game folder; a final "*" matches the rest

    // An empty box means that no message of any kind may appear: without a map there is nothing to
    // test and nothing to report.
    QTest::newRow("no map tab") << "no map tab" << "";
    QTest::newRow("no executable set")
        << "no executable set"
        << "Could not find Quibs2 executable: Could not find Brickbolt 2 executable.\n"
           "Please configure Quibs2 in the Test Setup dialog.";
    QTest::newRow("executable missing") << "executable missing"
                                        << "Could not find Quibs2 executable: Could not find Brickbolt 2 "
                                           "executable.\nPlease configure Quibs2 in the Test Setup dialog.";
    QTest::newRow("no Steam root anywhere")
        << "no Steam root anywhere"
        << "Could not find Steam Root: Could not find Steam Root directory.\n"
           "Please set the Steam Root in the Test Setup dialog.";
    QTest::newRow("no python3 on the path")
        << "no python3 on the path"
        << "Could not find Python 3: Could not find Python 3 executable.\nTry installing Python 3.";
    // Shared by two rows, because a Proton that is too old is reported exactly like a missing one.
    const QString noProton = QStringLiteral(
        "Could not find Proton: Could not find Proton executable.\nIf it's your first time playtesting, try "
        "launching the game via Proton first.\nOtherwise, please configure Proton in the Test Setup dialog.");
    QTest::newRow("no Proton") << "no Proton" << noProton;
    QTest::newRow("only Proton 5") << "only Proton 5" << noProton;
    QTest::newRow("no game data") << "no game data"
                                  << "Could not find game data: Could not find game data relative to Quibs2 "
                                     "executable.";
    QTest::newRow("playtest folder blocked")
        << "playtest folder blocked"
        << "Error setting up playtest: Could not create playtest directory in %GAME%/data/games/Tesslar-playtest.  "
           "Do you have write access?";
    QTest::newRow("saves folder blocked")
        << "saves folder blocked"
        << "Error: Could not find or create save data directory relative to Quibs2 executable.";
    QTest::newRow("playtest saves folder blocked")
        << "playtest saves folder blocked"
        << "Error: Could not create playtest saves directory at %GAME%/data/saves/Tesslar-playtest.";
    // The final "*" leaves open what follows the start of the message, and just this row uses it.
    QTest::newRow("map too large to save")
        << "map too large to save"
        << "Error: Failed to write map to %GAME%/data/games/Tesslar-playtest/playtest.q2m: Map data too large*";
    QTest::newRow("no compatdata folder") << "no compatdata folder"
                                          << "Error: Could not find or create the Proton compat data path.";
    QTest::newRow("compat data name taken")
        << "compat data name taken" << "Error: Could not find or create the Proton compat data path.";
}

void TestPlaytest::refusesToStart()
{
    QFETCH(QString, breakage);
    QFETCH(QString, box);
    Rig rig;
    rig.setUp();
    // The playtest writes steam_appid.txt where the game has steam_api.dll
    // and none of its own; a refused start leaves none behind.
    WriteAll(rig.game() + QStringLiteral("/steam_api.dll"), "dll");
    WriteAll(rig.game() + QStringLiteral("/data/games/save.q2l"), "the game's own list");
    if (breakage == QLatin1String("no Proton"))
        QDir(rig.steam() + QStringLiteral("/steamapps/common/Proton 7.0")).removeRecursively();
    // Only the version file changes; the folder is still called "Proton 7.0" and still has its
    // launcher. The refusal thus shows that the version text decides.
    if (breakage == QLatin1String("only Proton 5"))
        WriteAll(rig.steam() + QStringLiteral("/steamapps/common/Proton 7.0/version"), "1650000000 proton-5.13-6\n");
    QSettings settings;
    // The break is applied after rig.setUp() has written working settings, so each row differs
    // from a good set-up in one point.
    if (breakage == QLatin1String("no executable set"))
        settings.remove(QLatin1String(TestSettings::Quibs2Exe));
    if (breakage == QLatin1String("executable missing"))
        settings.setValue(QLatin1String(TestSettings::Quibs2Exe), rig.path(QStringLiteral("game/quibs3.exe")));
    // This folder does not exist, and init() has removed the one at the standard location, so
    // neither source gives a Steam root.
    if (breakage == QLatin1String("no Steam root anywhere"))
        settings.setValue(QLatin1String(TestSettings::SteamRoot), rig.path(QStringLiteral("nosteam")));
    // An empty folder as the whole PATH hides python3. The other rows set PATH to the value it
    // already has, which changes nothing.
    QTemporaryDir emptyBin;
    ScopedEnv path("PATH", breakage == QLatin1String("no python3 on the path") ? emptyBin.path().toLocal8Bit()
                                                                                : qgetenv("PATH"));
    if (breakage == QLatin1String("no game data"))
        QDir(rig.game() + QStringLiteral("/data/games")).removeRecursively();
    // A plain file with the folder's name makes the creation fail for any user, while removed
    // write permission would not stop a test run as root.
    if (breakage == QLatin1String("playtest folder blocked"))
        WriteAll(rig.game() + QStringLiteral("/data/games/Tesslar-playtest"), "a file in the way");
    if (breakage == QLatin1String("saves folder blocked"))
        WriteAll(rig.game() + QStringLiteral("/data/saves"), "a file in the way");
    if (breakage == QLatin1String("playtest saves folder blocked"))
        WriteAll(rig.game() + QStringLiteral("/data/saves/Tesslar-playtest"), "a file in the way");
    if (breakage == QLatin1String("no compatdata folder"))
        QDir(rig.steam() + QStringLiteral("/steamapps/compatdata")).removeRecursively();
    if (breakage == QLatin1String("compat data name taken"))
        WriteAll(rig.steam() + QStringLiteral("/steamapps/compatdata/") + SecondId, "a file in the way");

    // Taken after the break, so that the files placed in the way count as part of the folder and
    // must survive the refusal too.
    const QStringList before = Listing(rig.game());

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    // This is the one row that fails while the map is written, after the playtest folder has been
    // made, so it also checks that a half-done set-up is undone.
    if (breakage == QLatin1String("map too large to save")) {
        QVERIFY(TooLargeMapTab(*window));
    } else if (breakage != QLatin1String("no map tab")) {
        QVERIFY(EditedMapTab(*window));
    }
    // A playtest runs in the game's folder; the check further down makes sure that the editor's
    // own working folder did not move.
    const QString folder = QDir::currentPath();
    // A disabled QAction ignores trigger(). Enabling it by hand lets the "no map tab" row reach
    // the handler, which has to cope with a missing map itself.
    MainWindowProbe::action(*window, TesslarMain::ActTestQX2)->setEnabled(true);
    MainWindowProbe::action(*window, TesslarMain::ActTestQX2)->trigger();

    const QStringList boxes = prompts.shown(QStringLiteral("critical"));
    if (box.isEmpty()) {
        QCOMPARE(prompts.boxes.size(), 0);
    } else {
        QCOMPARE(boxes.size(), 1);
        const QString expected = QString(box).replace(QStringLiteral("%GAME%"), rig.game());
        // The "*" is cut off before the comparison, as it is a mark of this table and not part of
        // the message.
        if (expected.endsWith(QLatin1Char('*')))
            QVERIFY2(boxes[0].startsWith(expected.chopped(1)), qPrintable(boxes[0]));
        else
            QCOMPARE(boxes[0], expected);
    }
    QVERIFY(!MainWindowProbe::testProcess(*window));
    QVERIFY(!rig.ran());
    QCOMPARE(QDir::currentPath(), folder);
    QStringList after = Listing(rig.game());
    // An empty data/saves may be left behind only where there was none. In the "playtest saves
    // folder blocked" row it existed before, so there its entry has to be present afterwards too.
    if (!before.contains(QStringLiteral("data/saves/")))
        after.removeAll(QStringLiteral("data/saves/"));
    QCOMPARE(after, before);
}

void TestPlaytest::startsWithFilesArgumentsAndEnvironment_data()
{
    QTest::addColumn<QString>("exeName");
    QTest::addColumn<bool>("savesFolder");
    QTest::addColumn<bool>("steamApi");
    // Null and empty differ in this table: QByteArray() means no file, QByteArray("") means a file
    // with no bytes. The test tells them apart with isNull().
    QTest::addColumn<QByteArray>("appIdFile"); // its content before, or null for none
    // The Steam root: 0 the setting; 1 the data location, with no setting; 2 the same, with a wrong one.
    QTest::addColumn<int>("steamFrom");
    QTest::addColumn<bool>("relative");        // the game and Proton settings relative to the working folder
    QTest::addColumn<QString>("secondId");     // the stored id of the second release
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("compatName");
    QTest::addColumn<QByteArray>("appIdAfter"); // null: no file

    QTest::newRow("second release, saves folder, id file made")
        << "quibs2.exe" << true << true << QByteArray() << 0 << false << SecondId << SecondId << SecondId
        << SecondId.toLatin1();
    // The odd capitals show that the name is matched without regard to case, and the subfolder
    // that all paths follow the executable. There is no steam_api.dll here, so no id file is
    // expected.
    QTest::newRow("second release in capitals, saves beside the script")
        << "Games/QuIbS2.EXE" << false << false << QByteArray() << 0 << false << SecondId << SecondId << SecondId
        << QByteArray();
    // An id file that is already there keeps its 999, although the environment carries the first
    // release's 1717.
    QTest::newRow("first release, id file kept")
        << "quibs1.exe" << true << true << QByteArray("999") << 0 << false << SecondId << FirstId << FirstId
        << QByteArray("999");
    // An unrecognised executable name gets empty id variables, the compat folder "not_qx" and an
    // id file without content.
    QTest::newRow("other game: no id, empty id file")
        << "brickbolt.exe" << false << true << QByteArray() << 0 << false << SecondId << "" << "not_qx"
        << QByteArray("");
    QTest::newRow("relative paths") << "quibs2.exe" << true << false << QByteArray() << 0 << true << SecondId
                                    << SecondId << SecondId << QByteArray();
    QTest::newRow("Steam root from the data location")
        << "quibs2.exe" << true << false << QByteArray() << 1 << false << SecondId << SecondId << SecondId
        << QByteArray();
    QTest::newRow("wrong Steam root setting passed over")
        << "quibs2.exe" << true << false << QByteArray() << 2 << false << SecondId << SecondId << SecondId
        << QByteArray();
    QTest::newRow("no id stored") << "quibs2.exe" << true << true << QByteArray() << 0 << false << ""
                                  << "" << "not_qx" << QByteArray("");
    // The id also becomes the name of the folder below compatdata, so text that is not a number is
    // treated like an empty id and ends at "not_qx".
    QTest::newRow("stored id that is no number")
        << "quibs2.exe" << true << true << QByteArray() << 0 << false << "../../escape" << ""
        << "not_qx" << QByteArray("");
}

void TestPlaytest::startsWithFilesArgumentsAndEnvironment()
{
    QFETCH(QString, exeName);
    QFETCH(bool, savesFolder);
    QFETCH(bool, steamApi);
    QFETCH(QByteArray, appIdFile);
    QFETCH(int, steamFrom);
    QFETCH(bool, relative);
    QFETCH(QString, secondId);
    QFETCH(QString, appId);
    QFETCH(QString, compatName);
    QFETCH(QByteArray, appIdAfter);

    Rig rig;
    rig.addGame(exeName, savesFolder);
    // Taken from the executable and not from rig.game(), since one row puts the executable a
    // folder deeper.
    const QString gameFolder = QFileInfo(rig.exe()).absolutePath();
    if (steamApi)
        WriteAll(gameFolder + QStringLiteral("/steam_api.dll"), "dll");
    if (!appIdFile.isNull())
        WriteAll(gameFolder + QStringLiteral("/steam_appid.txt"), appIdFile);
    // The compat-data folder of the second release exists already; the others are made.
    QDir(rig.steam() + QStringLiteral("/steamapps/compatdata")).mkdir(SecondId);
    WriteAll(gameFolder + QStringLiteral("/data/games/save.q2l"), "the game's own list");

    QString steam = rig.steam();
    rig.configure();
    QSettings settings;
    // Written after configure(), which has just stored the default id.
    settings.setValue(QLatin1String(TestSettings::SecondGameAppId), secondId);
    // The Steam root now lies outside the rig and has no Proton in it, which is why these rows
    // also name the launcher directly in ProtonExe below.
    if (steamFrom != 0) {
        steam = PrivateHome().filePath(QStringLiteral(".qttest/share/Steam"));
        QDir(steam).mkpath(QStringLiteral("steamapps/compatdata"));
        settings.setValue(QLatin1String(TestSettings::SteamRoot),
                          steamFrom == 1 ? QString() : rig.path(QStringLiteral("nosteam")));
    }
    rig.addProton(QStringLiteral("Proton 7.0"), "1650000000 proton-7.0-3\n");
    const QString launcher = rig.protonOf(QStringLiteral("Proton 7.0"));
    if (steamFrom != 0)
        settings.setValue(QLatin1String(TestSettings::ProtonExe), launcher);
    const QString folderBefore = QDir::currentPath();
    // The settings become relative to the rig's folder, but the expected arguments stay absolute.
    // The launcher runs in the game's folder, where the relative paths would lead nowhere.
    if (relative) {
        QDir::setCurrent(rig.path(QString()));
        settings.setValue(QLatin1String(TestSettings::Quibs2Exe), QStringLiteral("game/") + exeName);
        settings.setValue(QLatin1String(TestSettings::ProtonExe),
                          QStringLiteral("steam/steamapps/common/Proton 7.0/proton"));
    }
    ScopedEnv mode("PLAYTEST_MODE", "exit");

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    QX2EditorWidget* view = EditedMapTab(*window);
    // Taken before the start, so it holds the map as the playtest should write it. Saving a copy
    // this way leaves the tab unsaved, which the end of the test relies on.
    const QByteArray mapBytes = SavedBytes(*window, view->map);
    const QString startFolder = QDir::currentPath();
    window->onTestQuibs2();
    // Read directly after the start, while the launcher may still be running, to catch an editor
    // that changes its own folder to start the game.
    const QString folderAfterStart = QDir::currentPath();
    QVERIFY(WaitForEnd(*window));
    // Put back before the comparisons, because a failed QCOMPARE returns at once and would leave
    // later tests in a folder that is about to be deleted.
    QDir::setCurrent(folderBefore);

    QCOMPARE(prompts.boxes.size(), 0);
    QVERIFY(rig.ran());
    QCOMPARE(folderAfterStart, startFolder);
    const QJsonObject run = rig.run();
    // The "run" argument stands between the launcher and the game, and both paths are absolute
    // even in the row with relative settings.
    QCOMPARE(run.value(QStringLiteral("argv")).toVariant().toStringList(),
             QStringList({ launcher, QStringLiteral("run"), rig.exe() }));
    QCOMPARE(run.value(QStringLiteral("cwd")).toString(), gameFolder);
    const QJsonObject env = run.value(QStringLiteral("env")).toObject();
    QCOMPARE(env.value(QStringLiteral("STEAM_COMPAT_CLIENT_INSTALL_PATH")).toString(), steam);
    QCOMPARE(env.value(QStringLiteral("STEAM_COMPAT_DATA_PATH")).toString(),
             steam + QStringLiteral("/steamapps/compatdata/") + compatName);
    // Only the second release's folder was made beforehand, so for "not_qx" and the first release
    // this shows that the playtest created it.
    QVERIFY(QFileInfo(steam + QStringLiteral("/steamapps/compatdata/") + compatName).isDir());
    for (const char* name : { "SteamAppId", "SteamGameId" }) {
        // The launcher records an unset variable as JSON null, and toString() turns that into an
        // empty text. Without this check an unset variable would pass for the empty id that some
        // rows expect.
        QVERIFY2(env.value(QLatin1String(name)).isString(), name);
        QCOMPARE(env.value(QLatin1String(name)).toString(), appId);
    }

    // What the game found in its folder, byte for byte.
    const QString games = QStringLiteral("data/games/");
    // With a saves folder the save goes below data/saves; without one it lies beside the script in
    // data/games.
    const QString saves = savesFolder ? QStringLiteral("data/saves/Tesslar-playtest/")
                                      : QStringLiteral("data/games/Tesslar-playtest/");
    QCOMPARE(rig.found(games + QStringLiteral("Tesslar-playtest/playtest.q2g")), PlaytestScript);
    QCOMPARE(rig.found(games + QStringLiteral("Tesslar-playtest/playtest.q2m")), mapBytes);
    // The form of the entry depends on the game: with a saves folder it is relative to data/saves,
    // otherwise it is relative to the game's folder.
    QCOMPARE(rig.found(games + QStringLiteral("save.q2l")),
             savesFolder ? QByteArray("Tesslar-playtest/save.q2s")
                         : QByteArray("data/games/Tesslar-playtest/save.q2s"));
    // The game's list was moved aside while the launcher ran, which is visible only in the
    // launcher's copy because the list is back in place by now.
    QCOMPARE(rig.found(games + QStringLiteral("save.q2l.Tesslar-backup")), QByteArray("the game's own list"));
    const QByteArray scriptFolder = (gameFolder + QStringLiteral("/data/games/Tesslar-playtest")).toLatin1();
    // The save is a sequence of tagged fields closed by an empty "END " field. It is compared as a
    // whole, so the order of the fields counts as much as their content.
    QCOMPARE(rig.found(saves + QStringLiteral("save.q2s")),
             StringField("QX2S", "7") + StringField("FILE", "playtest.q2g") + StringField("PATH", scriptFolder)
                 + Field("GAME", SaveRecord(2)) + Field("END ", QByteArray()));
    QCOMPARE(rig.found(saves + QStringLiteral("save.q2h")),
             StringField("QX2H", "7") + StringField("FILE", "playtest.q2m") + StringField("TYPE", "Tesslar-playtest")
                 + StringField("NAME", "\xDCnder test") + Field("SAVE", SaveRecord(6)) + Field("END ", QByteArray()));
    const QString appIdPath = gameFolder + QStringLiteral("/steam_appid.txt");
    // The playtest has ended by now, so this also shows that steam_appid.txt is not among the
    // files removed at the end.
    QCOMPARE(QFileInfo::exists(appIdPath), !appIdAfter.isNull());
    if (!appIdAfter.isNull())
        QCOMPARE(ReadAll(appIdPath), appIdAfter);

    // Unsaved changes were playtested; the tab keeps them unsaved.
    QVERIFY(!view->undoStack->isClean());
    QCOMPARE(QDir::currentPath(), folderBefore);
}

void TestPlaytest::choosesProton_data()
{
    QTest::addColumn<QStringList>("folders"); // "name=version text"; a leading "!" has no launcher
    QTest::addColumn<QString>("setting");     // ProtonExe: a folder's launcher, "missing", or empty
    QTest::addColumn<QString>("winner");      // empty: no Proton is found

    // Ten digits and a space, the start that a version text needs; one row below shortens the
    // number to nine digits to show that it then does not count.
    const QString v = QStringLiteral("1650000000 ");
    QTest::newRow("6.3 with a line feed") << QStringList({ "A=" + v + "proton-6.3-8\n" }) << "" << "A";
    QTest::newRow("5.13 is too old") << QStringList({ "A=" + v + "proton-5.13-6\n" }) << "" << "";
    // The experimental form is accepted beside "proton-", and a missing line feed at the end does
    // no harm. A is there to show that the old version does not win by its name.
    QTest::newRow("experimental without a line feed")
        << QStringList({ "A=" + v + "proton-5.13-6\n", "B=" + v + "experimental-7.0-20b" }) << "" << "B";
    // A would win with 7.0 over 6.1 if its text were accepted, so B as the winner proves that A
    // was passed over.
    QTest::newRow("a carriage return does not match")
        << QStringList({ "A=" + v + "proton-7.0-1\r\n", "B=" + v + "proton-6.1-1\n" }) << "" << "B";
    QTest::newRow("nine digits do not match")
        << QStringList({ "A=165000000 proton-7.0-1\n", "B=" + v + "proton-6.1-1\n" }) << "" << "B";
    // 7.0-1 and 7.0-5 count as equal because the number after the dash is not compared. B is
    // created first, so the winner A comes from the name and not from the order of creation.
    QTest::newRow("equal versions: the first by name")
        << QStringList({ "B=" + v + "proton-7.0-1\n", "A=" + v + "proton-7.0-5\n" }) << "" << "A";
    // 7.1-1 beats 7.0-9, which again shows that the part after the dash has no weight.
    QTest::newRow("the minor decides")
        << QStringList({ "A=" + v + "proton-7.0-9\n", "B=" + v + "proton-7.1-1\n" }) << "" << "B";
    // 8.0 beats 7.9: the major number is compared first and a larger minor cannot make up for it.
    QTest::newRow("the major decides")
        << QStringList({ "A=" + v + "proton-8.0-1\n", "B=" + v + "proton-7.9-1\n" }) << "" << "A";
    QTest::newRow("the text ends at a zero byte")
        << QStringList({ "A=" + v + QStringLiteral("proton-7.0-1\n") + QChar(0) + "rest" }) << "" << "A";
    QTest::newRow("a missing launcher setting is searched past")
        << QStringList({ "A=" + v + "proton-7.0-1\n" }) << "missing" << "A";
    // A launcher named in the settings is used as it is: 5.0 is older than any version the search
    // accepts, and 8.0 is available.
    QTest::newRow("an existing launcher setting wins")
        << QStringList({ "A=" + v + "proton-8.0-1\n", "C=" + v + "proton-5.0-1\n" }) << "C" << "C";
    // The version is chosen first and the launcher looked up afterwards. When 8.0 has none, the
    // search does not fall back to 7.0 and reports that no Proton was found.
    QTest::newRow("the winner's launcher is missing")
        << QStringList({ "!A=" + v + "proton-8.0-1\n", "B=" + v + "proton-7.0-1\n" }) << "" << "";
}

void TestPlaytest::choosesProton()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, setting);
    QFETCH(QString, winner);
    Rig rig;
    rig.addGame(QStringLiteral("quibs2.exe"), true);
    // Each entry is taken by value because the leading "!" is cut off before the name is used.
    for (QString folder : folders) {
        const bool launcher = !folder.startsWith(QLatin1Char('!'));
        if (!launcher)
            folder.remove(0, 1);
        const int equals = folder.indexOf(QLatin1Char('='));
        rig.addProton(folder.left(equals), folder.mid(equals + 1).toUtf8(), launcher);
    }
    rig.configure();
    // No row creates a folder "Z", so the setting names a launcher that does not exist and the
    // search has to take over.
    if (setting == QLatin1String("missing"))
        QSettings().setValue(QLatin1String(TestSettings::ProtonExe), rig.protonOf(QStringLiteral("Z")));
    else if (!setting.isEmpty())
        QSettings().setValue(QLatin1String(TestSettings::ProtonExe), rig.protonOf(setting));

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    QVERIFY(EditedMapTab(*window));
    window->onTestQuibs2();
    // When no Proton was found there is no process, and this returns at once.
    QVERIFY(WaitForEnd(*window));
    if (winner.isEmpty()) {
        QCOMPARE(prompts.shown(QStringLiteral("critical")).size(), 1);
        QVERIFY(prompts.shown(QStringLiteral("critical"))[0].startsWith(QLatin1String("Could not find Proton: ")));
        QVERIFY(!rig.ran());
    } else {
        QCOMPARE(prompts.boxes.size(), 0);
        // Python puts the path of the script it runs first in sys.argv, so the first argument
        // names the Proton that was chosen.
        QCOMPARE(rig.run().value(QStringLiteral("argv")).toArray().first().toString(), rig.protonOf(winner));
    }
}

void TestPlaytest::cleansUpWhenTheGameEnds_data()
{
    // The mode goes to the launcher through PLAYTEST_MODE: "exit" ends with 0, "fail" with code 3,
    // and "crash" kills itself with SIGKILL, which QProcess reports as a crash.
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("ownList");
    QTest::addColumn<bool>("savesFolder");
    QTest::newRow("normal end, own list kept aside") << QByteArray("exit") << true << true;
    QTest::newRow("normal end, no list before") << QByteArray("exit") << false << true;
    QTest::newRow("error exit, saves beside the script") << QByteArray("fail") << true << false;
    QTest::newRow("crash") << QByteArray("crash") << true << true;
    QTest::newRow("crash, no list before") << QByteArray("crash") << false << false;
}

void TestPlaytest::cleansUpWhenTheGameEnds()
{
    QFETCH(QByteArray, mode);
    QFETCH(bool, ownList);
    QFETCH(bool, savesFolder);
    Rig rig;
    rig.setUp(savesFolder);
    if (ownList)
        WriteAll(rig.game() + QStringLiteral("/data/games/save.q2l"), "the game's own list");
    // A neighbouring game in data/games must survive, so the clean-up may remove no more than the
    // playtest's own folder.
    WriteAll(rig.game() + QStringLiteral("/data/games/Other/other.q2g"), "another game");
    const QStringList before = Listing(rig.game());
    ScopedEnv modeEnv("PLAYTEST_MODE", mode);

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    QVERIFY(EditedMapTab(*window));
    window->onTestQuibs2();
    // The process is still known here even if the launcher has already ended, because its end is
    // handled in the event loop, which runs only in the wait below.
    QVERIFY(MainWindowProbe::testProcess(*window));
    QVERIFY(WaitForEnd(*window));
    QVERIFY(rig.ran());
    // An exit code of 3 or a crash of the game is not reported as an error of the editor.
    QCOMPARE(prompts.boxes.size(), 0);
    // Only the empty saves folder the playtest made may remain.
    QCOMPARE(rig.leftInGame(), before);
}

void TestPlaytest::cleansUpAfterAFailedStart()
{
    Rig rig;
    rig.setUp();
    WriteAll(rig.game() + QStringLiteral("/data/games/save.q2l"), "the game's own list");
    const QStringList before = Listing(rig.game());
    // A python3 that the system cannot run.
    QTemporaryDir bin;
    // The lookup finds this file and it is marked executable, but the system cannot run it because
    // its interpreter is missing. The failure thus comes from the start itself, after the
    // playtest's files were written.
    WriteAll(bin.filePath(QStringLiteral("python3")), "#!/nonexistent/interpreter\n");
    QFile::setPermissions(bin.filePath(QStringLiteral("python3")), QFile::ReadOwner | QFile::ExeOwner);
    // The folder replaces the whole PATH, so that a real python3 cannot be found in its place.
    ScopedEnv path("PATH", bin.path().toLocal8Bit());

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    QVERIFY(EditedMapTab(*window));
    window->onTestQuibs2();
    // A failed start may be reported through the event loop, so the test waits before it looks at
    // the boxes.
    QVERIFY(WaitForEnd(*window));
    QCOMPARE(prompts.shown(QStringLiteral("critical")),
             QStringList(QStringLiteral("Error starting process: Error starting test process.  Please check your "
                                        "settings and try again")));
    QCOMPARE(rig.leftInGame(), before);
}

void TestPlaytest::secondPlaytestWhileOneRunsWritesNothing()
{
    Rig rig;
    rig.setUp();
    ScopedEnv mode("PLAYTEST_MODE", "wait");

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    QX2EditorWidget* view = EditedMapTab(*window);
    window->onTestQuibs2();
    QVERIFY(WaitForRun(*window, rig));
    QProcess* running = MainWindowProbe::testProcess(*window);
    QVERIFY(running);

    // Taken while the first playtest runs, so it contains the playtest's files and the moved list.
    const QStringList during = Listing(rig.game());
    // The new title makes the map's bytes differ. If the second attempt wrote its files before it
    // noticed the running game, the comparison of the listings would fail.
    view->map->title = "changed";
    window->onTestQuibs2();
    QCOMPARE(prompts.shown(QStringLiteral("critical")),
             QStringList(QStringLiteral("Process already running: A Tesslar test process is already running.  "
                                        "Please close the running process before trying to start a new one")));
    QCOMPARE(Listing(rig.game()), during);
    // The same pointer shows that the refused attempt neither stopped nor replaced the running
    // process.
    QCOMPARE(MainWindowProbe::testProcess(*window), running);

    rig.release();
    QVERIFY(WaitForEnd(*window));
    // The refusal must not disturb the first playtest's clean-up, which still has to happen when
    // that game ends.
    QVERIFY(!QFileInfo::exists(rig.game() + QStringLiteral("/data/games/Tesslar-playtest")));
}

void TestPlaytest::errorWhileTheGameRunsLeavesItsFiles()
{
    Rig rig;
    rig.setUp();
    // With the reading end of its input closed, a write from the editor fails with a broken pipe
    // while the process itself lives on.
    ScopedEnv mode("PLAYTEST_MODE", "deaf"); // closes its input, then waits

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    QVERIFY(EditedMapTab(*window));
    window->onTestQuibs2();
    QVERIFY(WaitForRun(*window, rig));
    QProcess* process = MainWindowProbe::testProcess(*window);
    // The spy has to exist before the write, or the signal could be missed.
    QSignalSpy errors(process, &QProcess::errorOccurred);
    process->write("nobody reads this\n");
    QVERIFY(errors.wait(60000));
    QCOMPARE(process->error(), QProcess::WriteError);
    // Only a failed start or the end of the process may finish a playtest. If this write error
    // were treated as an end, the map would be deleted under a running game.
    QCOMPARE(MainWindowProbe::testProcess(*window), process);
    QVERIFY(QFileInfo::exists(rig.game() + QStringLiteral("/data/games/Tesslar-playtest/playtest.q2m")));
    QCOMPARE(prompts.boxes.size(), 0);

    rig.release();
    QVERIFY(WaitForEnd(*window));
    QVERIFY(!QFileInfo::exists(rig.game() + QStringLiteral("/data/games/Tesslar-playtest")));
}

void TestPlaytest::interruptedPlaytestGivesBackTheSaveList_data()
{
    QTest::addColumn<bool>("ownList"); // the game had a list of its own before the interrupted playtest
    QTest::newRow("own list kept aside") << true;
    QTest::newRow("no list before") << false;
}

void TestPlaytest::interruptedPlaytestGivesBackTheSaveList()
{
    QFETCH(bool, ownList);
    Rig rig;
    rig.setUp();
    const QString games = rig.game() + QStringLiteral("/data/games/");
    // What an editor that stopped during a playtest leaves behind.
    WriteAll(games + QStringLiteral("save.q2l"), "Tesslar-playtest/save.q2s");
    if (ownList)
        WriteAll(games + QStringLiteral("save.q2l.Tesslar-backup"), "the game's own list");
    WriteAll(games + QStringLiteral("Tesslar-playtest/playtest.q2g"), "stale");

    // The editor gives the list back as it starts.
    TesslarPrompts prompts;
    // The constructor is what gives the list back. It needs the game's location, so rig.setUp()
    // has to store the settings first.
    auto window = NewWindow(false);
    QCOMPARE(ReadAll(games + QStringLiteral("save.q2l")), ownList ? QByteArray("the game's own list") : QByteArray());
    // Needed beside the line above, because a missing list and an empty one both read as empty
    // bytes. Without a kept copy the playtest's list is removed and nothing takes its place.
    QCOMPARE(QFileInfo::exists(games + QStringLiteral("save.q2l")), ownList);
    QVERIFY(!QFileInfo::exists(games + QStringLiteral("save.q2l.Tesslar-backup")));

    // Left behind again, the list is given back before the next playtest
    // starts, kept aside during it and put back after it.
    if (ownList)
        QFile::rename(games + QStringLiteral("save.q2l"), games + QStringLiteral("save.q2l.Tesslar-backup"));
    // Recreates the interrupted state with the window already open, so this time the recovery has
    // to come from the start of a playtest and not from the constructor.
    WriteAll(games + QStringLiteral("save.q2l"), "Tesslar-playtest/save.q2s");
    QVERIFY(EditedMapTab(*window));
    window->onTestQuibs2();
    QVERIFY(WaitForEnd(*window));
    QVERIFY(rig.ran());
    // If the recovery were skipped, the stale playtest list would be set aside in place of the
    // game's own and would show up here.
    QCOMPARE(rig.found(QStringLiteral("data/games/save.q2l.Tesslar-backup")),
             ownList ? QByteArray("the game's own list") : QByteArray());
    QCOMPARE(ReadAll(games + QStringLiteral("save.q2l")), ownList ? QByteArray("the game's own list") : QByteArray());
    QCOMPARE(QFileInfo::exists(games + QStringLiteral("save.q2l")), ownList);
    QVERIFY(!QFileInfo::exists(games + QStringLiteral("save.q2l.Tesslar-backup")));
    QCOMPARE(prompts.boxes.size(), 0);
}

// The game wrote a list of its own after the editor stopped during a
// playtest: neither that list nor the kept copy is lost, and the user is
// told once.
void TestPlaytest::interruptedPlaytestKeepsANewerList()
{
    Rig rig;
    rig.setUp();
    const QString games = rig.game() + QStringLiteral("/data/games/");
    WriteAll(games + QStringLiteral("save.q2l"), "the game's newer list");
    WriteAll(games + QStringLiteral("save.q2l.Tesslar-backup"), "the game's own list");
    const QString told = QStringLiteral("Interrupted playtest: A playtest that did not end kept the game's save "
                                        "list aside as %1save.q2l.Tesslar-backup, and the game has written a new "
                                        "list to %1save.q2l since. Both are kept. Move one of them away before the "
                                        "next playtest.")
                             .arg(games);

    // Lives longer than both windows, so the boxes of the first are still counted when the second
    // is made.
    TesslarPrompts prompts;
    {
        auto window = NewWindow(false);
        QCOMPARE(prompts.shown(QStringLiteral("warning")), QStringList(told));
    }
    // The count stays at 1 with a new window, so the fact that the user was told outlives the
    // window that told it.
    auto window = NewWindow(false);
    QCOMPARE(prompts.shown(QStringLiteral("warning")).size(), 1);
    QCOMPARE(ReadAll(games + QStringLiteral("save.q2l")), QByteArray("the game's newer list"));
    QCOMPARE(ReadAll(games + QStringLiteral("save.q2l.Tesslar-backup")), QByteArray("the game's own list"));

    // A playtest would have to replace one of them: it does not start.
    QVERIFY(EditedMapTab(*window));
    window->onTestQuibs2();
    // The text is the same as the warning's and only the title differs. The refusal appears at
    // every attempt to start, unlike the warning.
    QCOMPARE(prompts.shown(QStringLiteral("critical")),
             QStringList(QString(told).replace(QStringLiteral("Interrupted playtest"),
                                               QStringLiteral("Error setting up playtest"))));
    QVERIFY(!MainWindowProbe::testProcess(*window));
    QVERIFY(!rig.ran());
    QCOMPARE(ReadAll(games + QStringLiteral("save.q2l")), QByteArray("the game's newer list"));
    QCOMPARE(ReadAll(games + QStringLiteral("save.q2l.Tesslar-backup")), QByteArray("the game's own list"));
}

void TestPlaytest::fullDiskStartsNothing_data()
{
    // The script is 85 bytes long, so a limit of 16 stops it, while 200 lets it through and stops
    // the larger map that follows.
    QTest::addColumn<int>("limit"); // bytes a file may take
    QTest::addColumn<QString>("box"); // the start of the box

    QTest::newRow("disk full") << 16 << "Error: Failed to write script to ";
    QTest::newRow("map cut short") << 200 << "Error: Failed to write map to ";
}

// A playtest whose files cannot be written whole starts no game and leaves
// the game's folder as it found it.
void TestPlaytest::fullDiskStartsNothing()
{
    QFETCH(int, limit);
    QFETCH(QString, box);
    Rig rig;
    rig.setUp();
    WriteAll(rig.game() + QStringLiteral("/steam_api.dll"), "dll");
    WriteAll(rig.game() + QStringLiteral("/data/games/save.q2l"), "the game's own list");
    const QStringList before = Listing(rig.game());

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    // The map has to be longer than 200 bytes for the second row. Eighty different modifiers along
    // the diagonal, from 0 to 79 x 7919 = 625601, keep it from packing down below that.
    QX2EditorWidget* view = EditedMapTab(*window, 80, 80);
    QVERIFY(view);
    for (int x = 0; x < 80; ++x)
        view->map->mapData.tileAt(x, x).modifier = uint32_t(x * 7919);
    {
        // The limit applies to the whole process, so it covers just the start of the playtest and
        // is lifted before the checks and any output of the test itself.
        FileSizeLimit sizeLimit { rlim_t(limit) };
        window->onTestQuibs2();
    }
    const QStringList boxes = prompts.shown(QStringLiteral("critical"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(box), qPrintable(boxes[0]));
    QVERIFY(!MainWindowProbe::testProcess(*window));
    QVERIFY(!rig.ran());
    QStringList after = Listing(rig.game());
    // The attempt may have created this folder before the write failed, and setUp() did not make
    // it, so it is not counted when empty.
    after.removeAll(QStringLiteral("data/saves/"));
    QCOMPARE(after, before);
}

void TestPlaytest::linksInPlaceOfThePlaytestFoldersAreNeverFollowed()
{
    Rig rig;
    rig.setUp();
    // Lies beside the game folder and not in it, so that Listing() can watch it separately. The
    // nested file shows whether a recursive removal went through a link.
    const QString outside = rig.path(QStringLiteral("outside"));
    WriteAll(outside + QStringLiteral("/keep.txt"), "not the editor's");
    WriteAll(outside + QStringLiteral("/sub/keep.txt"), "not the editor's either");
    const QStringList outsideBefore = Listing(outside);
    const QString games = rig.game() + QStringLiteral("/data/games/Tesslar-playtest");
    const QString saves = rig.game() + QStringLiteral("/data/saves/Tesslar-playtest");
    // The parent must exist before a link can be put in it, since setUp() does not create
    // data/saves.
    QDir().mkpath(rig.game() + QStringLiteral("/data/saves"));
    QVERIFY(QFile::link(outside, games));
    QVERIFY(QFile::link(outside, saves));
    ScopedEnv mode("PLAYTEST_MODE", "wait");

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    QVERIFY(EditedMapTab(*window));
    window->onTestQuibs2();
    QVERIFY(WaitForRun(*window, rig));
    QCOMPARE(prompts.boxes.size(), 0);
    // The links made way for real folders, their targets untouched.
    QVERIFY(!QFileInfo(games).isSymLink() && QFileInfo(games + QStringLiteral("/playtest.q2m")).isFile());
    // A real folder alone would not be enough: the save has to be in it, which shows that the
    // playtest went on after replacing the link.
    QVERIFY(!QFileInfo(saves).isSymLink() && QFileInfo(saves + QStringLiteral("/save.q2s")).isFile());
    QCOMPARE(Listing(outside), outsideBefore);

    // Links planted while the game runs are removed as links at the end.
    QVERIFY(QDir(games).removeRecursively() && QFile::link(outside, games));
    // removeRecursively() has to clear the real folder first, as a link cannot be created under a
    // name that is taken.
    QVERIFY(QDir(saves).removeRecursively() && QFile::link(outside, saves));
    rig.release();
    QVERIFY(WaitForEnd(*window));
    // Both checks are needed, since exists() follows links and would report false for a link whose
    // target is gone.
    QVERIFY(!QFileInfo(games).isSymLink() && !QFileInfo::exists(games));
    QVERIFY(!QFileInfo(saves).isSymLink() && !QFileInfo::exists(saves));
    QCOMPARE(Listing(outside), outsideBefore);
}

void TestPlaytest::closingTheWindowAsksAndStopsTheGame()
{
    Rig rig;
    rig.setUp();
    WriteAll(rig.game() + QStringLiteral("/data/games/save.q2l"), "the game's own list");
    const QStringList before = Listing(rig.game());
    // Nothing calls rig.release() in this test. The launcher would wait for about 300 s, so the
    // window can close in time only by stopping it.
    ScopedEnv mode("PLAYTEST_MODE", "wait");

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    NewMapTab(*window, 10, 10); // no unsaved changes, so the playtest is the only question
    window->show();
    window->onTestQuibs2();
    QVERIFY(WaitForRun(*window, rig));
    // The window may delete the process while closing; the QPointer then turns null and leaves no
    // dangling pointer for the check at the end.
    QPointer<QProcess> process = MainWindowProbe::testProcess(*window);
    QVERIFY(process);

    // Answers are queued before the call that asks, because close() shows its question and returns
    // within the same call.
    prompts.answers << QMessageBox::No;
    QVERIFY(!window->close());
    QCOMPARE(prompts.shown(QStringLiteral("question")).size(), 1);
    // After a No the same process is still running and the window stays open, so the refusal has
    // changed nothing.
    QCOMPARE(MainWindowProbe::testProcess(*window), process);
    QCOMPARE(process->state(), QProcess::Running);
    QVERIFY(window->isVisible());

    prompts.answers << QMessageBox::Yes;
    // close() returns true only when the window accepted it. The clean-up is checked right after,
    // without running the event loop.
    QVERIFY(window->close());
    QCOMPARE(prompts.shown(QStringLiteral("question")).size(), 2);
    // Stopped and cleaned up before the window went, without waiting for the game.
    QVERIFY(!MainWindowProbe::testProcess(*window));
    QVERIFY(!process || process->state() == QProcess::NotRunning);
    QCOMPARE(rig.leftInGame(), before);
}

void TestPlaytest::relaysTheGamesOutput()
{
    Rig rig;
    rig.setUp();
    ScopedEnv say("PLAYTEST_SAY", "1");

    TesslarPrompts prompts;
    auto window = NewWindow(false);
    QVERIFY(EditedMapTab(*window));
    // Started after the window is made, so that messages from its construction are not part of the
    // captured text.
    CapturedStream out(stdout, rig.path(QStringLiteral("stdout.txt")));
    CapturedStream err(stderr, rig.path(QStringLiteral("stderr.txt")));
    window->onTestQuibs2();
    // The result is stored and checked later: both streams are restored first, so that a failure
    // message reaches the real output and not the capture file.
    const bool ended = WaitForEnd(*window);
    const QByteArray errText = err.restore();
    const QByteArray outText = out.restore();
    QVERIFY(ended);
    QVERIFY2(outText.contains("launcher says hello\n"), outText.constData());
    // The two streams must stay apart; a relay that merged them would pass the other checks.
    QVERIFY2(!outText.contains("launcher complains"), outText.constData());
    QVERIFY2(errText.contains("launcher complains\n"), errText.constData());
}

void TestPlaytest::packsTheMapIntoTheAddress_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Pattern 0 leaves the map as EditedMapTab made it, and the larger patterns give the
    // compression less uniform data.
    QTest::addColumn<int>("pattern"); // 0 plain floor, 1 terrain mix, 2 mix with modifiers
    QTest::addColumn<QString>("pixaUrl");
    QTest::newRow("1 x 1") << 1 << 1 << 0 << "https://pixaweb.example/play";
    QTest::newRow("32 x 32 terrain") << 32 << 32 << 1 << "https://pixaweb.example/play";
    QTest::newRow("100 x 60 with modifiers") << 100 << 60 << 2 << "https://pixaweb.example/";
    QTest::newRow("255 x 255") << 255 << 255 << 1 << "https://pixaweb.example/play";
    QTest::newRow("address with a query of its own") << 20 << 20 << 1 << "https://pixaweb.example/p?x=1";
}

void TestPlaytest::packsTheMapIntoTheAddress()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, pattern);
    QFETCH(QString, pixaUrl);
    QSettings().setValue(QLatin1String(TestSettings::PixaUrl), pixaUrl);
    TesslarPrompts prompts;
    Browser browser;
    auto window = NewWindow(false);
    QX2EditorWidget* view = EditedMapTab(*window, width, height);
    const qx2::Tile::Type terrain[] = { qx2::Tile::Floor, qx2::Tile::Wall, qx2::Tile::Water, qx2::Tile::Fire,
                                        qx2::Tile::Gravel, qx2::Tile::Dirt, qx2::Tile::Ice };
    // With pattern 0 the condition is false from the start and no tile changes.
    for (int y = 0; pattern && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            qx2::Tile& tile = view->map->mapData.tileAt(x, y);
            // The index runs from 0 to 6 over the seven types. For x = 2 and y = 3 it is (14 + 9 +
            // 6) % 7 = 1, a wall.
            tile.type = terrain[(x * 7 + y * 3 + x * y) % 7];
            // Sets a modifier on some of the tiles. For x = 6 and y = 3, x ^ y is 5 and the tile
            // gets 6 x 131 + 3 = 789; for x = 2 and y = 3 it is 1 and the tile gets 0.
            if (pattern == 2)
                tile.modifier = uint32_t((x ^ y) % 5 == 0 ? x * 131 + y : 0);
        }
    }
    window->onTestPixa();

    QCOMPARE(prompts.boxes.size(), 0);
    QCOMPARE(browser.opened.size(), 1);
    // Fully encoded, so the test sees the characters as they would go out and not a form
    // prettified for display.
    const QString address = browser.opened[0].toString(QUrl::FullyEncoded);
    const QString prefix = pixaUrl + QStringLiteral("?level=");
    QVERIFY2(address.startsWith(prefix), qPrintable(address.left(200)));
    const QByteArray packed = address.mid(prefix.size()).toLatin1();
    // The URL-safe alphabet uses "-" and "_" in place of these two, which have a meaning of their
    // own in an address.
    QVERIFY(!packed.contains('+') && !packed.contains('/'));
    const int zlibLength = QByteArray::fromBase64(packed, QByteArray::Base64UrlEncoding).size();
    // Base64 pads with "=" exactly when the length is not a multiple of 3: 10 bytes end in "==",
    // 11 in "=", 12 in none. The padding has to be kept, as Python's decoder refuses input without
    // it.
    QCOMPARE(packed.endsWith('='), zlibLength % 3 != 0);
    // The address has to carry the same bytes as a saved file, and the map has not changed since
    // the address was made.
    QCOMPARE(UnpackWithPython(packed), SavedBytes(*window, view->map));
    // Only the address went anywhere: the tab keeps its unsaved state.
    QVERIFY(!view->undoStack->isClean());
}

void TestPlaytest::browserTestRefusals()
{
    TesslarPrompts prompts;
    auto window = NewWindow(false);
    // No browser: the offscreen desktop opens nothing.
    QVERIFY(EditedMapTab(*window));
    window->onTestPixa();
    QCOMPARE(prompts.shown(QStringLiteral("critical")),
             QStringList(QStringLiteral("Error: Could not open a web browser to test the level in Pixaweb.")));

    // The box from the first half is dropped, so that the count below covers the second attempt
    // alone.
    prompts.boxes.clear();
    // Made only now, because the first half needs a desktop without a handler. From here an
    // address would be recorded, which gives the last check its meaning.
    Browser browser;
    QVERIFY(TooLargeMapTab(*window));
    window->onTestPixa();
    QCOMPARE(prompts.shown(QStringLiteral("critical")).size(), 1);
    // Only the start is compared; the message may go on with details.
    QVERIFY2(prompts.shown(QStringLiteral("critical"))[0].startsWith(
                 QLatin1String("Error: Failed to write map to memory buffer: Map data too large to save")),
             qPrintable(prompts.shown(QStringLiteral("critical"))[0]));
    QVERIFY(browser.opened.isEmpty());
}

// The .moc file has to be included after the classes here because Q_OBJECT classes defined in a
// .cpp file need their meta-object code in the same unit.
TESSLAR_TEST_MAIN(TestPlaytest)
#include "tst_playtest.moc"
