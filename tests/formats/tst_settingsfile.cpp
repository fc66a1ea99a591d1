/*
 * Checks that SettingsFile puts a write on disk whole or not at all. Values are stored through it
 * and read back with a plain QSettings, which finds the same file through the application's names.
 * The failing cases hold a FileSizeLimit while writing, then compare the file's bytes and the
 * folder's listing with what was there before.
 */
#include "filebytes.h"
#include "filesizelimit.h"
#include "settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void keepsEveryKindOfValue();
    void failedWriteKeepsTheLastGoodFile_data();
    void failedWriteKeepsTheLastGoodFile();
    void failedFirstWriteLeavesNoFile();

private:
    QString path() const { return SettingsFile().fileName(); }
    QByteArray bytes() const;
    // Hidden files are included so that a stray temporary file would show, and sorting by name
    // allows comparison with a fixed list.
    QStringList besideFile() const
    {
        return QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

namespace {

// Enough for Qt's lock file beside the settings, not for the settings.
constexpr rlim_t TooSmall = 160;

// The 300-byte value alone takes the file past TooSmall. The comma and the non-ASCII title test
// that text is escaped and read back unchanged.
void Fill(QSettings& settings)
{
    settings.setValue("RecentFiles", QStringList { "/maps/a.q2m", "/maps/b, with comma.q2m" });
    settings.setValue("WindowState", QByteArray(300, '\x7f'));
    settings.setValue("WindowSize", QSize(1024, 768));
    settings.setValue("ZoomFactor", 1.5);
    settings.setValue("ViewViewport", true);
    settings.setValue("Title", QString::fromUtf8("Caf\xc3\xa9 \xe2\x86\x92"));
}

}

void TestSettingsFile::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // These names decide which file a default-constructed settings object uses, so they must be
    // set before path() is first called.
    QCoreApplication::setOrganizationName("QuarnexTest");
    QCoreApplication::setApplicationName("tst_settingsfile");
}

void TestSettingsFile::init()
{
    QFile::remove(path());
    // The second name has to go too, or failedFirstWriteLeavesNoFile() would find it in the
    // folder.
    QFile::remove(path() + ".last-good");
}

QByteArray TestSettingsFile::bytes() const
{
    return fixture::ReadAll(path());
}

void TestSettingsFile::keepsEveryKindOfValue()
{
    {
        SettingsFile settings;
        Fill(settings);
        QVERIFY(settings.syncWhole());
    }
    QSettings read;
    QCOMPARE(read.value("RecentFiles").toStringList(),
             QStringList({ "/maps/a.q2m", "/maps/b, with comma.q2m" }));
    QCOMPARE(read.value("WindowState").toByteArray(), QByteArray(300, '\x7f'));
    QCOMPARE(read.value("WindowSize").toSize(), QSize(1024, 768));
    QCOMPARE(read.value("ZoomFactor").toDouble(), 1.5);
    QCOMPARE(read.value("Title").toString(), QString::fromUtf8("Caf\xc3\xa9 \xe2\x86\x92"));
    // Nothing is left beside the file but its second name.
    QCOMPARE(besideFile(), QStringList({ "tst_settingsfile.conf", "tst_settingsfile.conf.last-good" }));
}

void TestSettingsFile::failedWriteKeepsTheLastGoodFile_data()
{
    QTest::addColumn<bool>("byDestructor");
    QTest::newRow("sync") << false;
    // Here no call returns the failure, so only the state of the disk can show it.
    QTest::newRow("going out of scope") << true;
}

// A write that cannot land whole (a full disk) leaves the file from before,
// not an empty or cut one.
void TestSettingsFile::failedWriteKeepsTheLastGoodFile()
{
    QFETCH(bool, byDestructor);
    {
        SettingsFile settings;
        Fill(settings);
    }
    const QByteArray before = bytes();
    // The old contents must exceed the limit themselves; otherwise the same settings with one more
    // key might fit and the write would not fail.
    QVERIFY(before.size() > qsizetype(TooSmall));
    {
        // Declared before the settings so that it is destroyed after them: the write made by their
        // destructor still meets the limit.
        FileSizeLimit limit(TooSmall);
        SettingsFile settings;
        settings.setValue("DialogDir", "/maps");
        if (!byDestructor)
            QVERIFY(!settings.syncWhole());
    }
    QCOMPARE(bytes(), before);
    QSettings read;
    QCOMPARE(read.value("WindowSize").toSize(), QSize(1024, 768));
    QVERIFY(!read.contains("DialogDir"));
    QCOMPARE(besideFile(), QStringList({ "tst_settingsfile.conf", "tst_settingsfile.conf.last-good" }));

    // With room again, the next write lands.
    {
        SettingsFile settings;
        settings.setValue("DialogDir", "/maps");
        QVERIFY(settings.syncWhole());
    }
    QCOMPARE(QSettings().value("DialogDir").toString(), QString("/maps"));
}

void TestSettingsFile::failedFirstWriteLeavesNoFile()
{
    {
        FileSizeLimit limit(TooSmall);
        SettingsFile settings;
        Fill(settings);
        QVERIFY(!settings.syncWhole());
    }
    // With no earlier file to keep, neither a cut file nor a second name may remain.
    QVERIFY(besideFile().isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
