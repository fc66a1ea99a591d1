/*
 * Checks the list of recent files kept in a QSettings group under the keys File_00 to File_09,
 * newest first. The functions under test keep nothing between calls: they get the settings object
 * and work on what is stored there. The tests therefore write keys by hand, call the functions and
 * look both at the list they return and at the raw keys left behind.
 */
#include "recentfiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The temporary folder lives as long as the test object, while settings is made anew around each
// test function.
class TestRecentFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void holesAreSkipped();
    void holesDoNotComeBack();
    void addMovesExistingToFront();
    void overflowDropsOldest();
    void pathsAreAbsoluteNotCanonical();
    void letterCaseMatters();
    void clearRemovesOnlyTheList();

private:
    QStringList storedKeys();

    QTemporaryDir dir;
    QSettings* settings = nullptr;
    QString oldCurrent;
};

// Runs before each test function. They share one ini file, so clear() removes what the one before
// has written.
void TestRecentFiles::init()
{
    QVERIFY(dir.isValid());
    settings = new QSettings(dir.filePath("recent.ini"), QSettings::IniFormat);
    settings->clear();
    oldCurrent = QDir::currentPath();
}

// Puts the working directory back, which pathsAreAbsoluteNotCanonical() changes, also after a
// failed check.
void TestRecentFiles::cleanup()
{
    QDir::setCurrent(oldCurrent);
    delete settings;
    settings = nullptr;
}

// Lists the keys directly in the group, in sorted order. Each beginGroup() needs its endGroup(),
// or later keys would get the prefix twice.
QStringList TestRecentFiles::storedKeys()
{
    settings->beginGroup("RecentFiles");
    QStringList keys = settings->childKeys();
    settings->endGroup();
    keys.sort();
    return keys;
}

void TestRecentFiles::holesAreSkipped()
{
    settings->setValue("RecentFiles/File_03", "/maps/three.q2m");
    settings->setValue("RecentFiles/File_07", "/maps/seven.q2m");
    QCOMPARE(recentFiles(*settings), QStringList({ "/maps/three.q2m", "/maps/seven.q2m" }));
}

void TestRecentFiles::holesDoNotComeBack()
{
    settings->setValue("RecentFiles/File_03", "/maps/three.q2m");
    settings->setValue("RecentFiles/File_07", "/maps/seven.q2m");
    addRecentFile(*settings, "/maps/new.q2m");
    QCOMPARE(recentFiles(*settings), QStringList({ "/maps/new.q2m", "/maps/three.q2m", "/maps/seven.q2m" }));
    // Adding renumbers the list from 00 without gaps, so the old slots 03 and 07 must be gone.
    QCOMPARE(storedKeys(), QStringList({ "File_00", "File_01", "File_02" }));

    // Adding again must not find the old slot 03 or 07 a second time.
    addRecentFile(*settings, "/maps/seven.q2m");
    QCOMPARE(recentFiles(*settings), QStringList({ "/maps/seven.q2m", "/maps/new.q2m", "/maps/three.q2m" }));
}

void TestRecentFiles::addMovesExistingToFront()
{
    addRecentFile(*settings, "/maps/c.q2m");
    addRecentFile(*settings, "/maps/b.q2m");
    addRecentFile(*settings, "/maps/a.q2m");
    addRecentFile(*settings, "/maps/c.q2m");
    QCOMPARE(recentFiles(*settings), QStringList({ "/maps/c.q2m", "/maps/a.q2m", "/maps/b.q2m" }));
    QCOMPARE(storedKeys().size(), 3);
}

// Eleven paths go in, numbered 0 to 10. The list holds ten, so number 0 drops out, 10 sits in slot
// 00 and 1 in slot 09.
void TestRecentFiles::overflowDropsOldest()
{
    QStringList expected;
    for (int i = 0; i < 11; ++i) {
        const QString path = QString("/maps/%1.q2m").arg(i);
        addRecentFile(*settings, path);
        expected.prepend(path);
    }
    expected.removeLast();
    QCOMPARE(recentFiles(*settings), expected);
    QCOMPARE(storedKeys().size(), 10);
    QCOMPARE(settings->value("RecentFiles/File_00").toString(), QString("/maps/10.q2m"));
    QCOMPARE(settings->value("RecentFiles/File_09").toString(), QString("/maps/1.q2m"));
}

void TestRecentFiles::pathsAreAbsoluteNotCanonical()
{
    QDir base(dir.path());
    QVERIFY(base.mkpath("real"));
    QVERIFY(QFile::link(base.filePath("real"), base.filePath("link")));

    QVERIFY(QDir::setCurrent(base.filePath("real")));
    addRecentFile(*settings, "x.q2m");
    // Compared with the current directory rather than with base, since the two can be spelled
    // differently when the temporary folder itself lies behind a link. The file does not exist;
    // only its path matters.
    QCOMPARE(recentFiles(*settings).value(0), QDir::current().filePath("x.q2m"));

    // A link is kept as the user reached the file, not resolved.
    addRecentFile(*settings, base.filePath("link") + "/x.q2m");
    QCOMPARE(recentFiles(*settings).value(0), base.filePath("link") + "/x.q2m");
    // Both paths lead to the same place, yet they count as two entries.
    QCOMPARE(recentFiles(*settings).size(), 2);
}

void TestRecentFiles::letterCaseMatters()
{
    addRecentFile(*settings, "/maps/Level.q2m");
    addRecentFile(*settings, "/maps/level.q2m");
    QCOMPARE(recentFiles(*settings), QStringList({ "/maps/level.q2m", "/maps/Level.q2m" }));
}

// Other keys must survive, both inside the group and outside it, so clearing cannot simply remove
// the whole group.
void TestRecentFiles::clearRemovesOnlyTheList()
{
    settings->setValue("RecentFiles/Other", 1);
    settings->setValue("TilesetName", "classic");
    for (int i = 0; i < 4; ++i)
        addRecentFile(*settings, QString("/maps/%1.q2m").arg(i));
    clearRecentFiles(*settings);
    QVERIFY(recentFiles(*settings).isEmpty());
    QCOMPARE(storedKeys(), QStringList({ "Other" }));
    QCOMPARE(settings->value("TilesetName").toString(), QString("classic"));
}

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
