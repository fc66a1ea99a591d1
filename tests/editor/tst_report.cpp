/*
 * Runs the main window's HTML report action against real files and checks the page, the picture
 * folder beside it and the message boxes. A test writes maps and a script into a temporary folder,
 * loads the script, queues a path for the save dialog and calls onReportAction, which blocks until
 * the report ends, fails or is cancelled. ReportPrompts answers the dialogs and records what they
 * were given, so the prompts must outlive the window. Tests that act during a report queue a zero
 * timer first, which fires when the report lets the event loop run.
 */
#include "filesfixture.h"
#include "filesizelimit.h"
#include "indexcodedtileset.h"
#include "mainwindowfixture.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

using namespace EditorTest;

namespace {

// Edge of a tile in pixels. Expected picture sizes are map sizes times this, so a 10 x 11 map
// gives 80 x 88 pixels.
constexpr int TileSize = 8;

// Also keeps the folder that the save dialog was opened at.
class ReportPrompts : public TesslarPrompts {
public:
    // The folder argument holds a whole path with a suggested file name, such as one ending in
    // pack.final.html, which is what defaultName checks.
    QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter, const QString& defaultSuffix) override
    {
        offeredNames << folder;
        filters << filter;
        return TesslarPrompts::saveFileName(parent, caption, folder, filter, defaultSuffix);
    }

    // The wait comes before the base class call. Only critical and information boxes wait; a
    // warning is not delayed and adds nothing to boxCovered.
    void critical(QWidget* parent, const QString& title, const QString& text) override
    {
        answerLikeAUser();
        TesslarPrompts::critical(parent, title, text);
    }
    void information(QWidget* parent, const QString& title, const QString& text) override
    {
        answerLikeAUser();
        TesslarPrompts::information(parent, title, text);
    }

    QStringList offeredNames;
    QStringList filters;
    // With slowAnswers, whether a progress dialog stood over each box when
    // it was answered.
    bool slowAnswers = false;
    // One entry for each critical or information box, in the order they appeared; stays empty
    // while slowAnswers is off.
    QList<bool> boxCovered;

private:
    // A real box runs the event loop until the user answers, which may take
    // longer than the progress dialog's own timer (four seconds from its
    // making) waits before it shows itself.
    void answerLikeAUser()
    {
        if (!slowAnswers)
            return;
        // Half a second more than the dialog's four seconds. qWait keeps processing events,
        // whereas a plain sleep would never let the dialog's timer fire.
        QTest::qWait(4500);
        bool covered = false;
        // A dialog is a top-level widget even when it has a parent, so the progress dialog turns
        // up here. Hidden ones are listed too, hence the isVisible test.
        for (QWidget* widget : QApplication::topLevelWidgets())
            covered = covered || (qobject_cast<QProgressDialog*>(widget) && widget->isVisible());
        boxCovered << covered;
    }
};

// The name goes in as it is, so the caller passes it already escaped and in UTF-8, for example
// with &amp; for an ampersand.
QByteArray Head(const QByteArray& scriptName)
{
    return "<html>\n<head><meta charset=\"utf-8\"><title>Levelset Report for " + scriptName
        + "</title></head>\n\n<body>\n<h1 align=\"center\">Levelset Report for " + scriptName + "</h1>\n";
}

// Ends a page only when the report ran through to its last map, so the tests take its presence as
// the sign of a complete report.
const QByteArray Tail = "</body>\n</html>\n";

// Every text and option a map can show in the report. The texts are
// Latin-1 bytes with markup characters in them.
qx2::Map* FullMap()
{
    // The caller owns the returned map and normally passes it on to writeMap, which takes it over.
    auto* map = new qx2::Map;
    // The file holds one byte per character while the page is UTF-8: \xe9 here must come out as
    // \xc3\xa9 there.
    map->title = "Caf\xe9 <b>&\"Co\"</b>";
    map->author = "Zo\xeb \xc6lf";
    map->lock = "lock\xa7";
    map->editorVersion = "2.1\xb2";
    map->clue = "Line one\nline <two> \xbf";
    map->note = "Notes & more\n\xdf";
    map->option.timeLimit = 300;
    map->option.view = qx2::MapOption::Viewport9x9;
    map->option.blobPattern = qx2::MapOption::BlobExtraRandom;
    map->option.hideLogic = true;
    map->option.qx1Boots = true;
    // The page lists this flag as "Read Only". The map's own readOnly field, which BareMap sets,
    // adds no line to the options.
    map->option.optionFlag5 = true;
    // The size has to be set before tiles are placed, since tileAt needs the cell to exist.
    map->mapData.resize(10, 11);
    // Two plain quibs and one extra one give "2 (of 3)" in the report: the first number leaves the
    // extra one out, the second includes it.
    map->mapData.tileAt(2, 2).type = qx2::Tile::ICQuib;
    map->mapData.tileAt(3, 2).type = qx2::Tile::ICQuib;
    map->mapData.tileAt(4, 2).type = qx2::Tile::ExtraICQuib;
    // The 100 flag and the 2x flag together are reported as "100 (x2)"; the multiplier is shown
    // beside the sum and not applied to it.
    map->mapData.tileAt(5, 2).type = qx2::Tile::PointFlag100;
    map->mapData.tileAt(6, 2).type = qx2::Tile::PointFlag2x;
    return map;
}

// No text and no option; its read-only flag is no option of the report.
// Walls on the odd columns of the last row, far from the viewport.
qx2::Map* BareMap(int width = 16, int height = 12)
{
    auto* map = new qx2::Map;
    map->readOnly = true;
    // Sizes are stored in one byte, so width and height must stay at 255 or below or the cast
    // would wrap.
    map->mapData.resize(uint8_t(width), uint8_t(height));
    // With the default 16 x 12 size this puts walls at x = 1, 3, ... 15 of row 11 and leaves floor
    // between them, so a picture shifted by one column or cut at the bottom shows up.
    for (int x = 1; x < width; x += 2)
        map->mapData.tileAt(x, height - 1).type = qx2::Tile::Wall;
    return map;
}

// Returns the level numbers as text, in page order, so a test can check both how many maps were
// written and which ones.
QStringList Sections(const QByteArray& page)
{
    QStringList levels;
    const QRegularExpression heading(QStringLiteral("<h2>Level (\\d+)</h2>"));
    auto it = heading.globalMatch(QString::fromUtf8(page));
    while (it.hasNext())
        levels << it.next().captured(1);
    return levels;
}

// Sorted by name, and empty when the folder does not exist. QDir::Files leaves out folders that
// carry a .png name, which countsPicturesNotWritten creates.
QStringList Pictures(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
}

}

// Qt Test runs init and cleanup around every test function and every data row, so no row sees
// files, boxes or a window left by another.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyScript();
    void sectionsAndPictures();
    void choiceNames_data();
    void choiceNames();
    void defaultName_data();
    void defaultName();
    void pictureReference_data();
    void pictureReference();
    void stops_data();
    void stops();
    void cancelAfterFirstMap();
    void boxesStayInFront_data();
    void boxesStayInFront();
    void runningReport();
    void countsPicturesNotWritten();
    void fullDiskKeepsEarlierReport_data();
    void fullDiskKeepsEarlierReport();
    void showsInBrowser();

private:
    QString writeMap(const QString& name, qx2::Map* map);
    void loadGame(const QStringList& mapNames, const QString& scriptName = QStringLiteral("game.q2g"));
    QByteArray runReport(const QString& reportPath);
    // The one box of the run, as "kind: title: text".
    QString onlyBox() const;

    // Declared in the order of creation that teardown reverses: the window holds a plain pointer
    // to the tileset, so the tileset has to live longer.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ReportPrompts> prompts;
    std::unique_ptr<QX2ETileset> tileset;
    std::unique_ptr<TesslarMain> window;
};

void TestReport::init()
{
    dir = std::make_unique<QTemporaryDir>();
    prompts = std::make_unique<ReportPrompts>();
    window = NewWindow();
    tileset = fixture::IndexCodedTileset(TileSize);
    // A failed check in init keeps the test function from running, so no test goes on without a
    // tileset.
    QVERIFY(tileset);
    window->loadTileset(tileset.get());
}

void TestReport::cleanup()
{
    // The window goes first because it was given the tileset by plain pointer. The folder goes
    // last, as its destructor deletes the files in it.
    window.reset();
    tileset.reset();
    prompts.reset();
    dir.reset();
}

// Takes over the map through a MapRef, so callers make all their changes first and leave the
// pointer alone afterwards.
QString TestReport::writeMap(const QString& name, qx2::Map* map)
{
    const qx2::MapRef ref = qx2::MapRef::Adopt(map);
    const QString path = dir->filePath(name);
    WriteBytes(path, MapBytes(*ref));
    return path;
}

// Writes one map line for each name. The same name may be given several times to get several
// levels from one file, but a name must not contain a double quote, since nothing is escaped here.
// A failed check returns from this helper only, not from the test that called it.
void TestReport::loadGame(const QStringList& mapNames, const QString& scriptName)
{
    QByteArray script = "game \"Report\"\n";
    for (const QString& name : mapNames)
        script += "map \"" + name.toUtf8() + "\"\n";
    WriteBytes(dir->filePath(scriptName), script);
    QVERIFY(window->loadScript(dir->filePath(scriptName)));
    // A missing or damaged map still gets its row in the list. The stops test depends on that,
    // since its failures have to come up during the report and not while loading.
    QCOMPARE(MainWindowProbe::mapList(*window)->count(), mapNames.size());
    // Boxes of loading the list are not the report's.
    prompts->boxes.clear();
}

// The path is queued first because the save dialog asks for it in the middle of the action. The
// result is read from disk after the action returns, and a page that was never created comes back
// as a null array.
QByteArray TestReport::runReport(const QString& reportPath)
{
    prompts->fileNames << reportPath;
    window->onReportAction();
    return ReadAll(reportPath);
}

// With no box or more than one it returns a count such as "0 boxes", which matches no expected
// text and makes the failure message say what happened.
QString TestReport::onlyBox() const
{
    if (prompts->boxes.size() != 1)
        return QStringLiteral("%1 boxes").arg(prompts->boxes.size());
    const Box& box = prompts->boxes.first();
    return box.kind + QStringLiteral(": ") + box.title + QStringLiteral(": ") + box.text;
}

void TestReport::emptyScript()
{
    loadGame({}, QStringLiteral("empty.q2g"));
    const QByteArray page = runReport(dir->filePath("empty.html"));
    // Without maps the page is the head followed directly by the tail, yet the picture folder is
    // still made.
    QCOMPARE(page, Head("empty.q2g") + Tail);
    QVERIFY(QFileInfo(dir->filePath("empty_mapimg")).isDir());
    QVERIFY(Pictures(dir->filePath("empty_mapimg")).isEmpty());
    // The time differs from run to run, so only its form is checked: digits, a dot and two
    // decimals.
    QVERIFY2(QRegularExpression("^information: Report Complete: Generated report in \\d+\\.\\d\\d sec$")
                 .match(onlyBox())
                 .hasMatch(),
             qPrintable(onlyBox()));
    QCOMPARE(prompts->dialogCaptions, QStringList("Save Report..."));
    QCOMPARE(prompts->filters, QStringList("HTML Source (*.html)"));
}

void TestReport::sectionsAndPictures()
{
    writeMap("full.q2m", FullMap());
    writeMap("bare.q2m", BareMap());
    // The list numbers its maps itself, whatever level the script gives them.
    const QString scriptName = QString::fromUtf8("G\xc3\xa4me & <co>.q2g");
    // Written by hand because loadGame has no way to add the level line. The sections must still
    // be numbered 1 and 2, not 40.
    WriteBytes(dir->filePath(scriptName), "map \"full.q2m\"\n40 level =\nmap \"bare.q2m\"\n");
    QVERIFY(window->loadScript(dir->filePath(scriptName)));
    prompts->boxes.clear();

    // An earlier, longer report: its page is replaced, its pictures are
    // overwritten one by one and the rest stay.
    const QString folder = dir->filePath("levels_mapimg");
    QVERIFY(QDir(dir->path()).mkdir("levels_mapimg"));
    // The 9000 filler bytes make the old page longer than the new one. Writing over it without
    // cutting it would leave dots after the tail, and the comparison of the whole page would fail.
    WriteBytes(dir->filePath("levels.final.html"), "old report, longer than the new one" + QByteArray(9000, '.'));
    WriteBytes(folder + "/map1.png", "old picture");
    WriteBytes(folder + "/map3.png", "old picture");

    const QByteArray page = runReport(dir->filePath("levels.final.html"));
    // The second level shows which rows are optional: title, author, lock, version, clue and notes
    // vanish when empty, while size, quibs, points, time, view, blobs and options stay, with 0 or
    // nothing after them.
    const QByteArray expected = Head("G\xc3\xa4me &amp; &lt;co&gt;.q2g")
        + "<hr />\n<h2>Level 1</h2>\n<pre>\n"
          "<b>Title:</b>    Caf\xc3\xa9 &lt;b&gt;&amp;&quot;Co&quot;&lt;/b&gt;\n"
          "<b>Author:</b>   Zo\xc3\xab \xc3\x86lf\n"
          "<b>Lock:</b>     lock\xc2\xa7\n"
          "<b>Version:</b>  2.1\xc2\xb2\n"
          "\n<b>Map Size:</b> 10 x 11"
          "\n<b>Quibs:</b>    2 (of 3)"
          "\n<b>Points:</b>   100 (x2)"
          "\n<b>Time:</b>     300"
          "\n<b>View:</b>     9x9"
          "\n<b>Blobs:</b>    Extra Random"
          "\n<b>Options:</b>\n\tHide Logic\n\tQX1 Boots\n\tRead Only\n"
          "\n<b>Clue:</b>\nLine one\nline &lt;two&gt; \xc2\xbf\n"
          "\n<b>Notes:</b>\nNotes &amp; more\n\xc3\x9f\n"
          "\n</pre>\n<img src=\"levels_mapimg/map1.png\" />\n"
          "<p style=\"page-break-after: always;\">&nbsp;</p>\n"
          "<hr />\n<h2>Level 2</h2>\n<pre>\n"
          "\n<b>Map Size:</b> 16 x 12"
          "\n<b>Quibs:</b>    0"
          "\n<b>Points:</b>   0"
          "\n<b>Time:</b>     0"
          "\n<b>View:</b>     10x10"
          "\n<b>Blobs:</b>    Deterministic"
          "\n<b>Options:</b>\n"
          "\n</pre>\n<img src=\"levels_mapimg/map2.png\" />\n"
          "<p style=\"page-break-after: always;\">&nbsp;</p>\n"
        + Tail;
    QCOMPARE(page, expected);
    QVERIFY2(onlyBox().startsWith("information: Report Complete: "), qPrintable(onlyBox()));

    // Two maps write map1 and map2 only, so the earlier map3 has to be left with its old content.
    QCOMPARE(Pictures(folder), QStringList({ "map1.png", "map2.png", "map3.png" }));
    QCOMPARE(ReadAll(folder + "/map3.png"), QByteArray("old picture"));
    const QImage first(folder + "/map1.png");
    QCOMPARE(first.size(), QSize(10 * TileSize, 11 * TileSize));
    const QImage second(folder + "/map2.png");
    QCOMPARE(second.size(), QSize(16 * TileSize, 12 * TileSize));
    // The index-coded tiles: a wall and a floor of the last row, inside
    // their cells.
    const int y = 11 * TileSize;
    // Column 13 is odd and so a wall. Pixel x = 13 * 8 + 3 lies three pixels into that cell and y
    // + 4 four pixels down, which are the last two numbers of the code; the first is the tile's
    // index.
    QCOMPARE(second.pixel(13 * TileSize + 3, y + 4), fixture::Coded(2, 3, 4));
    QCOMPARE(second.pixel(14 * TileSize + 5, y + 1), fixture::Coded(1, 5, 1));
    QCOMPARE(first.pixel(5 * TileSize + 2, 10 * TileSize + 6), fixture::Coded(1, 2, 6));
}

void TestReport::choiceNames_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("blobs");
    QTest::addColumn<QByteArray>("rows");

    QTest::newRow("10 x 10, deterministic") << 0 << 0
                                            << QByteArray("<b>View:</b>     10x10\n<b>Blobs:</b>    Deterministic\n");
    QTest::newRow("9 x 9, 4 patterns") << 1 << 1
                                       << QByteArray("<b>View:</b>     9x9\n<b>Blobs:</b>    4 Patterns\n");
    QTest::newRow("split, extra random") << 2 << 2
                                         << QByteArray("<b>View:</b>     Split\n<b>Blobs:</b>    Extra Random\n");
    // Values without a name are printed with their number. They are first written to a map file
    // and read back, so they must survive that trip as well.
    QTest::newRow("unknown values") << 7 << 9
                                    << QByteArray("<b>View:</b>     Unknown (7)\n<b>Blobs:</b>    Unknown (9)\n");
}

void TestReport::choiceNames()
{
    QFETCH(int, view);
    QFETCH(int, blobs);
    QFETCH(QByteArray, rows);

    qx2::Map* map = BareMap();
    map->option.view = view;
    map->option.blobPattern = blobs;
    writeMap("map.q2m", map);
    loadGame({ "map.q2m" });
    const QByteArray page = runReport(dir->filePath("r.html"));
    // The map has no options and no clue, so the option heading is followed directly by the end of
    // the block. Including that end pins the two rows to their place.
    QVERIFY2(page.contains("\n" + rows + "<b>Options:</b>\n\n</pre>"), page.constData());
}

void TestReport::defaultName_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("offered");

    // Only the last suffix is replaced here, whereas the picture folder's name stops at the first
    // dot.
    QTest::newRow("cut at the last dot") << "pack.final.q2g" << "pack.final.html";
    QTest::newRow("no suffix") << "pack" << "pack.html";
    // Cutting the whole path at its last dot would give v1.html; only dots in the file name itself
    // may count.
    QTest::newRow("dot in a folder only") << "v1.2/pack" << "v1.2/pack.html";
}

void TestReport::defaultName()
{
    QFETCH(QString, script);
    QFETCH(QString, offered);

    // Makes v1.2 for the last row. For the other rows the folder already exists and mkpath leaves
    // it alone.
    QDir(dir->path()).mkpath(QFileInfo(dir->filePath(script)).path());
    // No answer is added to fileNames afterwards, unlike in runReport, so the save dialog ends
    // without a path.
    loadGame({}, script);
    // Cancelled: nothing is written.
    window->onReportAction();
    QCOMPARE(prompts->offeredNames, QStringList(dir->filePath(offered)));
    QVERIFY(prompts->boxes.isEmpty());
    // Only the script, or its folder.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

void TestReport::pictureReference_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("source");

    QTest::newRow("base name ends at the first dot")
        << "levels.final.html" << "levels_mapimg" << QByteArray("levels_mapimg/map1.png");
    // A percent sign must be encoded itself: "%2e" in the name becomes "%252e", or a browser would
    // read it as a dot and look for another folder.
    QTest::newRow("blank, hash, question mark, percent, quotes")
        << "a b#c?d%2e\"f'g.html" << "a b#c?d%2e\"f'g_mapimg"
        << QByteArray("a%20b%23c%3Fd%252e%22f%27g_mapimg/map1.png");
    // The ampersand and angle brackets are percent-encoded, so nothing is left in the attribute
    // that would need HTML escaping.
    QTest::newRow("ampersand and markup") << "x&y<z>.html" << "x&y<z>_mapimg"
                                          << QByteArray("x%26y%3Cz%3E_mapimg/map1.png");
    // The literal is split after \x9c because the b of "bung" is a hex digit and would be read as
    // part of the escape.
    QTest::newRow("non-ASCII") << QString::fromUtf8("\xc3\x9c" "bung.html") << QString::fromUtf8("\xc3\x9c" "bung_mapimg")
                               << QByteArray("%C3%9Cbung_mapimg/map1.png");
}

void TestReport::pictureReference()
{
    QFETCH(QString, report);
    QFETCH(QString, folder);
    QFETCH(QByteArray, source);

    writeMap("map.q2m", BareMap());
    loadGame({ "map.q2m" });
    const QByteArray page = runReport(dir->filePath(report));
    QVERIFY2(page.contains("<img src=\"" + source + "\" />"), page.constData());
    // Only the reference in the page is encoded; the folder on disk keeps the plain name.
    QCOMPARE(Pictures(dir->filePath(folder)), QStringList("map1.png"));
}

void TestReport::stops_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("box");
    // Number of level sections expected in the page that is left behind; -1 means that no page may
    // exist at all.
    QTest::addColumn<int>("sections");

    QTest::newRow("report cannot be written")
        << "report"
        << "critical: Error creating report: Error creating report: Could not write HTML report %2: The folder "
           "%3 does not exist."
        << -1;
    // Zero sections but not -1: the head is written before the folder is made, so a page with a
    // head alone remains.
    QTest::newRow("image folder cannot be entered")
        << "folder" << "critical: Error creating report: Error creating report: Could not create level image folder"
        << 0;
    QTest::newRow("map cannot be opened") << "missing"
                                          << "critical: Error loading map: Could not open %1 for reading." << 1;
    QTest::newRow("damaged map") << "damaged" << "critical: Error loading map: %1 is damaged: Invalid q2m file format."
                                 << 1;
    QTest::newRow("map is a folder") << "map folder" << "critical: Error loading map: %1 is a folder, not a map file."
                                     << 1;
}

// A failure stops the report where it happens; what was written so far
// stays, and the page gets no tail.
void TestReport::stops()
{
    QFETCH(QString, broken);
    QFETCH(QString, box);
    QFETCH(int, sections);

    // The broken map sits between two good ones: the first shows that finished work is kept, the
    // third that the report does not skip the bad map and carry on.
    writeMap("a.q2m", BareMap());
    writeMap("c.q2m", BareMap());
    if (broken == "damaged")
        WriteBytes(dir->filePath("b.q2m"), "JUNKJUNKJUNK");
    else if (broken == "map folder")
        QVERIFY(QDir(dir->path()).mkdir("b.q2m"));
    else if (broken != "missing")
        writeMap("b.q2m", BareMap());
    loadGame({ "a.q2m", "b.q2m", "c.q2m" });

    QString reportPath = dir->filePath("r.html");
    if (broken == "report")
        reportPath = dir->filePath("no such folder/r.html");
    // A plain file under the folder's name makes creating the folder fail for every user, also for
    // root, whom missing permissions would not stop.
    if (broken == "folder")
        WriteBytes(dir->filePath("r_mapimg"), "a file where the folder belongs");

    const QByteArray page = runReport(reportPath);
    // Rows without one of the markers are simply left unchanged by replace, where arg would print
    // a warning about a missing argument.
    QCOMPARE(onlyBox(), box.replace("%1", dir->filePath("b.q2m"))
                            .replace("%2", reportPath)
                            .replace("%3", QFileInfo(reportPath).absolutePath()));
    // The save path's own folder does not exist, and the report must not create it either.
    if (sections < 0) {
        QVERIFY(page.isNull());
        QVERIFY(!QFileInfo::exists(dir->filePath("no such folder")));
        return;
    }
    QVERIFY(page.startsWith(Head("game.q2g")));
    QVERIFY(!page.contains("</body>"));
    QCOMPARE(Sections(page).size(), sections);
    // In the "folder" case r_mapimg is a file, so there is nothing to list. Otherwise the first
    // map's picture was finished before the second map failed.
    if (broken != "folder")
        QCOMPARE(Pictures(dir->filePath("r_mapimg")), QStringList("map1.png"));
}

void TestReport::cancelAfterFirstMap()
{
    writeMap("a.q2m", BareMap());
    loadGame({ "a.q2m", "a.q2m", "a.q2m" });
    // The first time the report lets the event loop run is after the first map.
    QTimer::singleShot(0, window.get(), [this] {
        // Runs inside onReportAction, while the dialog exists as a child of the window. Before or
        // after the report there would be nothing to find.
        auto* progress = window->findChild<QProgressDialog*>();
        QVERIFY(progress);
        progress->cancel();
    });
    const QByteArray page = runReport(dir->filePath("r.html"));
    QCOMPARE(Sections(page), QStringList("1"));
    // The cancel takes effect between maps: the first section is complete down to its page break,
    // and no tail follows.
    QVERIFY(page.endsWith("<p style=\"page-break-after: always;\">&nbsp;</p>\n"));
    QCOMPARE(Pictures(dir->filePath("r_mapimg")), QStringList("map1.png"));
    QVERIFY(prompts->boxes.isEmpty());
}

void TestReport::boxesStayInFront_data()
{
    QTest::addColumn<bool>("complete");

    QTest::newRow("report complete") << true;
    QTest::newRow("map cannot be opened") << false;
}

// The closing box of a report is never left behind its progress dialog,
// which would block it.
void TestReport::boxesStayInFront()
{
    QFETCH(bool, complete);

    writeMap("a.q2m", BareMap());
    // Either way the report ends with one box, of the kind information or critical, and both kinds
    // wait when slowAnswers is set.
    loadGame({ "a.q2m", complete ? "a.q2m" : "missing.q2m" });
    prompts->slowAnswers = true;
    window->show();
    const QByteArray page = runReport(dir->filePath("r.html"));
    QCOMPARE(page.endsWith(Tail), complete);
    QCOMPARE(prompts->boxes.size(), 1);
    QCOMPARE(prompts->boxes.first().kind, QString(complete ? "information" : "critical"));
    // One entry, and that one false: the box did wait, and no progress dialog was visible when the
    // wait was over.
    QCOMPARE(prompts->boxCovered, QList<bool> { false });
}

// While a report runs it cannot be started again, the game cannot be closed
// or reloaded, and a new map list stops it rather than being reported.
void TestReport::runningReport()
{
    writeMap("a.q2m", BareMap());
    loadGame({ "a.q2m", "a.q2m", "a.q2m" });
    WriteBytes(dir->filePath("other.q2g"), "map \"a.q2m\"\n");
    QAction* report = MainWindowProbe::action(*window, TesslarMain::ActReport);
    QAction* closeGame = MainWindowProbe::action(*window, TesslarMain::ActCloseGame);
    QAction* reload = MainWindowProbe::action(*window, TesslarMain::ActReloadScript);

    // A failed check inside the timer's function only leaves that function, so this flag is what
    // shows that it ran to its end.
    bool checked = false;
    // Captures locals by reference, which works because it is called from within runReport below,
    // before this function returns.
    QTimer::singleShot(0, window.get(), [&] {
        auto* progress = window->findChild<QProgressDialog*>();
        QVERIFY(progress);
        QCOMPARE(progress->minimum(), 0);
        // One step more than the three maps. By default a QProgressDialog resets and hides itself
        // on reaching its maximum, which the last map alone must not cause.
        QCOMPARE(progress->maximum(), 4);
        QCOMPARE(progress->value(), 1);
        QCOMPARE(progress->minimumDuration(), 2000);
        QCOMPARE(progress->labelText(), QString("Generating HTML report.  Please be patient..."));
        QCOMPARE(progress->windowModality(), Qt::WindowModal);
        QVERIFY(!report->isEnabled());
        QVERIFY(!closeGame->isEnabled());
        QVERIFY(!reload->isEnabled());

        // An answer is ready in case the second call asks for a file. If it did, the caption count
        // would rise to 2 and inner.html would be written.
        prompts->fileNames << dir->filePath("inner.html");
        window->onReportAction();
        QCOMPARE(prompts->dialogCaptions.size(), 1);

        // Calls loadScript directly, since the actions that would do it are disabled, and swaps
        // the map list while the outer report is still on the call stack.
        QVERIFY(window->loadScript(dir->filePath("other.q2g")));
        checked = true;
    });
    const QByteArray page = runReport(dir->filePath("r.html"));
    QVERIFY(checked);
    QCOMPARE(onlyBox(), QString("critical: Error creating report: Error creating report: The game's map list "
                                "changed while the report was being written"));
    QCOMPARE(Sections(page), QStringList("1"));
    QVERIFY(!page.contains("</body>"));
    QVERIFY(!QFileInfo::exists(dir->filePath("inner.html")));
    // The actions must come back after a stopped report too, not just after a complete one.
    QVERIFY(report->isEnabled());
    QVERIFY(closeGame->isEnabled());
    QVERIFY(reload->isEnabled());
}

void TestReport::countsPicturesNotWritten()
{
    writeMap("a.q2m", BareMap());
    loadGame({ "a.q2m", "a.q2m", "a.q2m" });
    // Folders where the second and third pictures belong.
    QVERIFY(QDir(dir->path()).mkpath("r_mapimg/map2.png"));
    QVERIFY(QDir(dir->path()).mkpath("r_mapimg/map3.png"));

    const QByteArray page = runReport(dir->filePath("r.html"));
    QVERIFY(page.endsWith(Tail));
    // A picture that fails does not stop the report: all three sections are there, and the
    // failures only turn the closing box into a warning with their count, here 2.
    QCOMPARE(Sections(page), QStringList({ "1", "2", "3" }));
    QVERIFY2(QRegularExpression("^warning: Report Incomplete: Generated report in \\d+\\.\\d\\d sec, but 2 map "
                                "picture\\(s\\) could not be written\\.$")
                 .match(onlyBox())
                 .hasMatch(),
             qPrintable(onlyBox()));
}

void TestReport::fullDiskKeepsEarlierReport_data()
{
    QTest::addColumn<int>("spare"); // bytes the limit leaves below the page's size; -1: a 16-byte limit

    QTest::newRow("disk full") << -1;
    // The limit becomes the page's size minus one, so everything but the last byte fits; a failure
    // that shows only at the very end must be noticed as well.
    QTest::newRow("page one byte too long") << 1;
}

// A page or picture that cannot be written whole is never a success: the
// earlier page stays as it was, and no picture is left cut short.
void TestReport::fullDiskKeepsEarlierReport()
{
    QFETCH(int, spare);

    writeMap("a.q2m", BareMap());
    writeMap("b.q2m", FullMap());
    loadGame({ "a.q2m", "b.q2m" });
    const QString reportPath = dir->filePath("r.html");
    // A first run without a limit measures the page. The second uses the same maps, script and
    // path and so would produce the same number of bytes.
    const qint64 pageSize = runReport(reportPath).size();
    prompts->boxes.clear();
    // Removed so that any picture found later comes from the limited run.
    QDir(dir->filePath("r_mapimg")).removeRecursively();
    const QByteArray earlier = "<html>an earlier report</html>\n";
    WriteBytes(reportPath, earlier);

    {
        // The limit holds for this block only, so that it no longer applies when the results are
        // checked.
        FileSizeLimit limit(spare < 0 ? 16 : rlim_t(pageSize - spare));
        runReport(reportPath);
    }
    QCOMPARE(ReadAll(reportPath), earlier);
    QCOMPARE(prompts->boxes.size(), 1);
    const Box& box = prompts->boxes.first();
    QCOMPARE(box.kind, QString("critical"));
    QVERIFY2(box.text.startsWith("Error creating report: Could not write HTML report " + reportPath + ": "),
             qPrintable(box.text));
    // Pictures that exist must decode in full. Having none passes as well, since the report may
    // fail before it writes one.
    for (const QString& picture : Pictures(dir->filePath("r_mapimg")))
        QVERIFY2(!QImage(dir->filePath("r_mapimg/" + picture)).isNull(), qPrintable(picture));
    // The patterns also match hidden files and names with something added after .html, so a
    // temporary file left beside the page would be found.
    QCOMPARE(QDir(dir->path()).entryList({ "*.html*", ".*html*" }, QDir::Files | QDir::Hidden),
             QStringList("r.html"));
}

// The report as a browser shows it: a wrapper page loads it in a frame and
// writes what it finds into its own DOM, which the browser prints.
void TestReport::showsInBrowser()
{
    QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser.isEmpty())
        browser = QStandardPaths::findExecutable(QStringLiteral("chromium-headless-shell"));
    if (browser.isEmpty())
        QSKIP("No chromium on PATH: the report is not checked in a browser");

    qx2::Map* full = FullMap();
    writeMap("full.q2m", full);
    // A size different from the first map's, so pictures that were swapped or shown twice fail the
    // size check at the end.
    qx2::Map* bare = BareMap(21, 13);
    bare->title = "\xa1<i>Ol\xe9</i> & \xff";
    writeMap("bare.q2m", bare);
    const QString scriptName = QString::fromUtf8("G\xc3\xa4me & <co>.q2g");
    loadGame({ "full.q2m", "bare.q2m" }, scriptName);

    // Blank, hash and percent appear in the folder and in the report's name. The page refers to
    // its pictures relative to itself, so only the report's own part needs encoding there.
    const QString folder = dir->filePath("rep #1 50%");
    QVERIFY(QDir(dir->path()).mkdir("rep #1 50%"));
    const QString reportPath = folder + "/lev #2 7%.html";
    QVERIFY(runReport(reportPath).endsWith(Tail));
    QVERIFY(QFileInfo::exists(folder + "/lev #2 7%_mapimg/map2.png"));

    // The window's load event waits for the frame and its images. The findings are turned into
    // JSON, then UTF-8 bytes, then base64, so the attribute holds plain ASCII that the dumped DOM
    // cannot alter by escaping. An exception is passed on as found.error.
    const QByteArray wrapper =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>\n"
        "<iframe id=\"report\" src=\"" + QUrl::fromLocalFile(reportPath).toEncoded() + "\"></iframe>\n"
        "<script>\n"
        "window.addEventListener('load', function () {\n"
        "  var found = {};\n"
        "  try {\n"
        "    var page = document.getElementById('report').contentDocument;\n"
        "    found.title = page.title;\n"
        "    found.heading = page.querySelector('h1').textContent;\n"
        "    found.sections = Array.from(page.querySelectorAll('pre')).map(function (p) { return p.textContent; });\n"
        "    found.pictures = Array.from(page.images).map(function (i) {\n"
        "      return { complete: i.complete, width: i.naturalWidth, height: i.naturalHeight };\n"
        "    });\n"
        "  } catch (e) { found.error = String(e); }\n"
        "  var json = JSON.stringify(found);\n"
        "  var bytes = new TextEncoder().encode(json);\n"
        "  var binary = '';\n"
        "  bytes.forEach(function (b) { binary += String.fromCharCode(b); });\n"
        "  document.body.setAttribute('data-found', btoa(binary));\n"
        "});\n"
        "</script></body></html>\n";
    const QString wrapperPath = dir->filePath("wrapper.html");
    WriteBytes(wrapperPath, wrapper);

    // A profile of its own keeps the run apart from any browser session already open. It is
    // declared before the process and therefore removed after it.
    QTemporaryDir profile;
    QStringList arguments { "--headless", "--disable-gpu", "--disable-background-networking",
                            "--disable-component-update", "--disable-sync", "--no-first-run",
                            "--user-data-dir=" + profile.path(),
                            // The wrapper reads the framed report, which is a file too.
                            "--allow-file-access-from-files", "--dump-dom",
                            QString::fromLatin1(QUrl::fromLocalFile(wrapperPath).toEncoded()) };
    // Chromium refuses to start as root with its sandbox on, as happens in containers.
    if (geteuid() == 0)
        arguments.prepend("--no-sandbox");
    QProcess process;
    process.start(browser, arguments);
    // Waits up to two minutes; the result is also false when the browser could not be started.
    QVERIFY2(process.waitForFinished(120000), "the browser did not finish");
    const QByteArray dom = process.readAllStandardOutput();
    const QRegularExpression attribute(QStringLiteral("data-found=\"([A-Za-z0-9+/=]*)\""));
    const QRegularExpressionMatch match = attribute.match(QString::fromUtf8(dom));
    // Without the attribute the script did not get through, so the DOM and the browser's error
    // output are shown instead.
    QVERIFY2(match.hasMatch(), (dom + process.readAllStandardError()).constData());
    const QJsonObject found =
        QJsonDocument::fromJson(QByteArray::fromBase64(match.captured(1).toLatin1())).object();
    QVERIFY2(!found.contains("error"), qPrintable(found.value("error").toString()));

    // Uses the raw script name, because the browser has already undone the escaping in the text it
    // returns.
    const QString scriptTitle = "Levelset Report for " + scriptName;
    QCOMPARE(found.value("title").toString(), scriptTitle);
    QCOMPARE(found.value("heading").toString(), scriptTitle);

    const QJsonArray sections = found.value("sections").toArray();
    QCOMPARE(sections.size(), 2);
    const QString first = sections[0].toString();
    // These lines carry no tags, since textContent drops the bold markup around the labels but
    // keeps the angle brackets that were escaped in the page.
    for (const char* line : { "Title:    Caf\xe9 <b>&\"Co\"</b>\n", "Author:   Zo\xeb \xc6lf\n", "Lock:     lock\xa7\n",
                              "Version:  2.1\xb2\n", "Clue:\nLine one\nline <two> \xbf\n", "Notes:\nNotes & more\n\xdf\n" })
        QVERIFY2(first.contains(QString::fromLatin1(line)), qPrintable(first));
    const QString second = sections[1].toString();
    // The text starts with the title although the page has a line break after the opening pre tag:
    // HTML parsing drops a line break in that place.
    QVERIFY2(second.startsWith(QString::fromLatin1("Title:    \xa1<i>Ol\xe9</i> & \xff\n")), qPrintable(second));

    const QJsonArray pictures = found.value("pictures").toArray();
    QCOMPARE(pictures.size(), 2);
    const QSize sizes[] = { QSize(10, 11), QSize(21, 13) };
    for (int n = 0; n < 2; ++n) {
        const QJsonObject picture = pictures[n].toObject();
        // An image that failed to load can count as complete too, with a natural size of 0, so the
        // size checks are what prove that it was loaded.
        QVERIFY(picture.value("complete").toBool());
        QCOMPARE(picture.value("width").toInt(), sizes[n].width() * TileSize);
        QCOMPARE(picture.value("height").toInt(), sizes[n].height() * TileSize);
    }
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the definition.
TESSLAR_TEST_MAIN(TestReport)
#include "tst_report.moc"
