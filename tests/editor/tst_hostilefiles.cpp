// Files that could crash or hang the window: each row runs in a child
// process, which must come back within the limit with a box or the file
// shown, and with the unsaved tab it had before still open.

#include "filesfixture.h"
#include "taggedfieldfixture.h"

#include <QDialog>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

using namespace EditorTest;

namespace {

// The first argument survives() passes when it starts this program again. main() looks for it to
// decide whether to act as the child or to run the tests.
const char ChildFlag[] = "--hostile-child";
// A guard against a hang, far above what any row takes.
const int ChildLimitMs = 60000;

// Prints every box at once, so that a child that dies later still shows
// what it reported; the import dialog is cancelled.
class ChildPrompts : public TesslarPrompts {
public:
    // The line is printed before the base class gets the box, so it is out whatever happens there.
    void critical(QWidget* parent, const QString& title, const QString& text) override
    {
        report(QStringLiteral("critical"), title, text);
        TesslarPrompts::critical(parent, title, text);
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        report(QStringLiteral("warning"), title, text);
        TesslarPrompts::warning(parent, title, text);
    }
    // Answers at once, so no dialog can keep the child waiting for a user.
    int runDialog(QDialog*) override { return QDialog::Rejected; }

private:
    // The parent splits this output at line ends and compares it exactly, so the format here and
    // the expected rows must change together. Cutting the text at 500 characters bounds the line
    // even if a box quoted a huge field.
    static void report(const QString& kind, const QString& title, const QString& text)
    {
        printf("box %s %s: %s\n", qPrintable(kind), qPrintable(title), qPrintable(text.left(500)));
        // Output to a pipe is buffered, and a crash would lose what is still in the buffer.
        fflush(stdout);
    }
};

// The child: a shown window with one unsaved map tab opens `path` as
// `action` says, paints, and prints its tabs and game list.
int RunChild(const QString& action, const QString& path)
{
    // Locals are destroyed in reverse order, so the prompts outlive the window made after them.
    ChildPrompts prompts;
    auto window = NewWindow();
    window->show();
    // The parent expects exit code 0. The codes 2 here and 3 for an unknown action tell these two
    // failures apart from each other.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 2;
    // Makes the new map count as unsaved, which shows as the star in the expected line "tab
    // Untitled Map *".
    NewMapTab(*window)->resetClean();

    if (action == QLatin1String("open")) {
        window->loadFile(path);
    } else if (action == QLatin1String("edit")) {
        window->editScript(path);
    } else if (action == QLatin1String("import")) {
        // The name has to be queued before the action runs, because the action asks for its file
        // straight away.
        prompts.fileNames << path;
        window->onImportQX1Action();
    } else {
        return 3;
    }
    // Whatever opened is laid out and painted in full.
    QTest::qWait(100);
    // Rendering into a pixmap forces every visible widget to paint, even if the platform has not
    // asked for it yet. The picture itself is not needed.
    window->grab();
    QTest::qWait(100);

    // The tabs and then the levels are printed after any boxes, and the expected lists follow that
    // order.
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    for (int i = 0; i < tabs->count(); ++i)
        printf("tab %s\n", qPrintable(tabs->tabText(i)));
    QListWidget* list = MainWindowProbe::mapList(*window);
    for (int i = 0; i < list->count(); ++i)
        printf("level %s\n", qPrintable(list->item(i)->text()));
    fflush(stdout);
    return 0;
}

// A small map's bytes with a text field of `length` copies of `fill`
// inserted after the format field, written in chunks.
void WriteMapWithText(const QString& path, const char* tag, qint64 length, char fill, int lineLength = 0)
{
    // A valid 8 x 6 map supplies the bytes around the inserted field, so the long text is the only
    // unusual thing in the file.
    qx2::Map map;
    map.mapData.resize(8, 6);
    const QByteArray small = MapBytes(map);
    const int formatField = 10; // "QX2M", its length and "7\0"
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The announced length counts the zero byte that ends the text, so 65536 characters are
    // announced as 65537 bytes.
    QVERIFY(file.write(small.left(formatField) + fixture::Header(tag, uint32_t(length + 1))) > 0);
    // One chunk of 1 MiB is written again and again, so even 200 million characters take little
    // memory here.
    QByteArray chunk(1 << 20, fill);
    // With a lineLength of 79 the line feeds land at 79, 159, 239 and so on. The chunk is not a
    // multiple of 80, so the 16 characters left at its end join the first 79 of the next chunk
    // into a line of 95. With 0 the loop does not run and the text is a single line.
    for (int i = lineLength; lineLength > 0 && i < chunk.size(); i += lineLength + 1)
        chunk[i] = '\n';
    // The last round writes only what is left and may take the counter below zero, so the counter
    // has to be signed.
    for (qint64 left = length; left > 0; left -= chunk.size())
        QVERIFY(file.write(chunk.constData(), qMin<qint64>(left, chunk.size())) > 0);
    QVERIFY(file.write(QByteArray(1, '\0') + small.mid(formatField)) > 0);
}

// The comment line is two characters longer than asked, because "# " comes before the filling:
// 4000000 gives the 4000002 named in the expected box.
void WriteScriptWithLine(const QString& path, qint64 length)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("game \"Long\"\n# ") > 0);
    QVERIFY(file.write(QByteArray(int(length), 'x')) > 0);
    QVERIFY(file.write("\n1 level =\n") > 0);
}

// Opening a FIFO for reading normally blocks until something opens it for writing. Nothing does so
// here, so a window that simply opened it would hang.
void MakeFifo(const QString& path)
{
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

}

class TestHostileFiles : public QObject {
    Q_OBJECT

private slots:
    void survives_data();
    void survives();

private:
    // Qt Test runs all rows on one object, so they share this folder and a file left by one row is
    // still there for the next.
    QTemporaryDir dir;
};

void TestHostileFiles::survives_data()
{
    QTest::addColumn<QString>("fixture"); // how the file is made
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected"); // lines of the child's output; %1 is the path

    // The path is not known until survives() runs, so the rows pass "%1" for the first place,
    // which puts the marker back for later.
    const QString tooMany = "box critical Error loading map: %1 was not opened: its %2 holds %3 characters, "
                            "too many to be shown.";
    const QString tooLong = "box critical Error loading map: %1 was not opened: its %2 holds a line of %3 "
                            "characters, too long to be shown.";
    const QString kept = "tab Untitled Map *";
    // The sizes lie around two limits, one for the whole text and one for a single line. 20000000
    // characters are refused for their number; 4000000 pass that limit but are refused as one
    // line; 65536 in one line, or 8388608 in short lines, are shown.
    QTest::newRow("200 MB note line") << "note 200000000" << "hugenote.q2m" << "open"
                                      << QStringList { tooMany.arg("%1", "note", "200000000"), kept };
    QTest::newRow("20 MB note line") << "note 20000000" << "bignote.q2m" << "open"
                                     << QStringList { tooMany.arg("%1", "note", "20000000"), kept };
    QTest::newRow("4 MB note line") << "note 4000000" << "widenote.q2m" << "open"
                                    << QStringList { tooLong.arg("%1", "note", "4000000"), kept };
    QTest::newRow("200 MB title line") << "title 200000000" << "hugetitle.q2m" << "open"
                                       << QStringList { tooMany.arg("%1", "title", "200000000"), kept };
    QTest::newRow("20 MB title line") << "title 20000000" << "bigtitle.q2m" << "open"
                                      << QStringList { tooMany.arg("%1", "title", "20000000"), kept };
    QTest::newRow("4 MB title line") << "title 4000000" << "widetitle.q2m" << "open"
                                     << QStringList { tooLong.arg("%1", "title", "4000000"), kept };
    // The output is compared as a whole, so a row that lists no box also demands that none
    // appears.
    QTest::newRow("longest note line shown") << "note 65536" << "longnote.q2m" << "open"
                                             << QStringList { kept, "tab longnote.q2m" };
    QTest::newRow("longest title line shown") << "title 65536" << "longtitle.q2m" << "open"
                                              << QStringList { kept, "tab longtitle.q2m" };
    QTest::newRow("200 MB of note lines")
        << "lines 200000000" << "manylines.q2m" << "open"
        << QStringList { "box critical Error loading map: %1 was not opened: its note holds 200000000 characters, "
                         "too many to be shown.",
                         kept };
    QTest::newRow("most note lines shown") << "lines 8388608" << "somelines.q2m" << "open"
                                           << QStringList { kept, "tab somelines.q2m" };
    QTest::newRow("4 MB script line") << "script 4000000" << "long.q2g" << "edit"
                                      << QStringList { "box critical Error opening file: %1 was not opened: its "
                                                       "text holds a line of 4000002 characters, too long to be "
                                                       "shown.",
                                                       kept };
    // With the "# " before it, this line is 65536 characters long, as long as the longest note and
    // title lines shown above.
    QTest::newRow("longest script line shown") << "script 65534" << "wide.q2g" << "edit"
                                               << QStringList { kept, "tab wide.q2g" };
    QTest::newRow("FIFO as map") << "fifo" << "pipe.q2m" << "open"
                                 << QStringList { "box critical Error loading map: %1 is a pipe or a device, not "
                                                  "a map file.",
                                                  kept };
    QTest::newRow("FIFO as script to edit") << "fifo" << "pipe.q2g" << "edit"
                                            << QStringList { "box critical Error opening file: %1 is a pipe or a "
                                                             "device, not a game script.",
                                                             kept };
    // A listed map whose title cannot be taken goes by its file name, without a box. The row with
    // the 20 MB title expects the same.
    QTest::newRow("FIFO in a script") << "fifo in script" << "game.q2g" << "open"
                                      << QStringList { kept, "level 1 - pipe.q2m" };
    QTest::newRow("20 MB title in a script") << "title in script" << "titles.q2g" << "open"
                                             << QStringList { kept, "level 1 - bigtitle.q2m" };
    QTest::newRow("FIFO as levelset") << "fifo" << "pipe.dat" << "import"
                                      << QStringList { "box critical Error importing levelset: %1 is a pipe or a "
                                                       "device, not a levelset.",
                                                       kept };
}

void TestHostileFiles::survives()
{
    QFETCH(QString, fixture);
    QFETCH(QString, name);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);

    const QString path = dir.filePath(name);
    // "note 200000000" splits into the kind and the length. A fixture without a number in second
    // place gets length 0, which its branch does not use.
    const QString kind = fixture.section(' ', 0, 0);
    const qint64 length = fixture.section(' ', 1, 1).toLongLong();
    // The fixtures of several words are compared whole and first, because their first words alone
    // would match the plain fifo and title branches below.
    if (fixture == "fifo in script") {
        MakeFifo(dir.filePath("pipe.q2m"));
        WriteBytes(path, "game \"Pipes\"\nmap \"pipe.q2m\"\n");
    } else if (fixture == "title in script") {
        WriteMapWithText(dir.filePath("bigtitle.q2m"), "TITL", 20000000, 't');
        WriteBytes(path, "game \"Titles\"\nmap \"bigtitle.q2m\"\n");
    } else if (kind == "note") {
        WriteMapWithText(path, "NOTE", length, 'n');
    } else if (kind == "lines") {
        WriteMapWithText(path, "NOTE", length, 'n', 79);
    } else if (kind == "title") {
        WriteMapWithText(path, "TITL", length, 't');
    } else if (kind == "script") {
        WriteScriptWithLine(path, length);
    } else if (kind == "fifo") {
        MakeFifo(path);
    }
    // A failed check in a helper returns from that helper only, so the failure has to be asked for
    // here before a child is started on a broken file.
    if (QTest::currentTestFailed())
        return;

    QProcess child;
    // Error output goes straight to the test's own, so warnings stay visible without mixing into
    // the lines compared below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Three arguments and the program's name make the argc of 4 that main() checks for.
    child.start(QCoreApplication::applicationFilePath(), { ChildFlag, action, path });
    const bool finished = child.waitForFinished(ChildLimitMs);
    if (!finished) {
        // After the kill the child is waited for, so its output is complete when it is read.
        child.kill();
        child.waitForFinished();
    }
    // Frees the name for later rows. mkfifo fails on a name that exists, and "FIFO in a script"
    // makes pipe.q2m again after "FIFO as map" has used it.
    QFile::remove(path);
    const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Checked only now, so that a child that hung still has its file removed and its output shown.
    QVERIFY2(finished, qPrintable(lines.join('\n')));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(lines, expected.replaceInStrings("%1", path));
}

// The child branch comes before the test runner, which would otherwise try to read the child's
// arguments as its own. The child is a new process, so it does its own set-up before it builds a
// window.
int main(int argc, char* argv[])
{
    if (argc == 4 && qstrcmp(argv[1], ChildFlag) == 0) {
        IsolateHome();
        QApplication app(argc, argv);
        UseProgramNames();
        QStandardPaths::setTestModeEnabled(true);
        return RunChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    return RunWindowTests<TestHostileFiles>(argc, argv);
}

#include "tst_hostilefiles.moc"
