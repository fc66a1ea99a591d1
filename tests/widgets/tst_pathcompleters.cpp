/*
 * Fills a temporary directory with files and folders and checks which names the two path
 * completers offer for a typed path. Qt Test runs initTestCase() before the other tests, which
 * share its directory and only read it.
 */
#include "dircompleter.h"
#include "filecompleter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestPathCompleters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void offers_data();
    void offers();
    void ignoresCase();

private:
    QTemporaryDir dir;
};

namespace {

QStringList completions(QCompleter& completer, const QString& prefix)
{
    completer.setCompletionPrefix(prefix);
    QStringList names;
    // setCurrentRow() returns false past the last completion, which ends the loop.
    for (int i = 0; completer.setCurrentRow(i); ++i)
        names << QFileInfo(completer.currentCompletion()).fileName();
    // Sorting makes the result independent of the model's order. Capitals come before small
    // letters, hence "SETUP.EXE" before "Saves" in the expected lists.
    names.sort();
    return names;
}

}

void TestPathCompleters::initTestCase()
{
    QVERIFY(dir.isValid());
    QDir base(dir.path());
    QVERIFY(base.mkdir("Saves"));
    QVERIFY(base.mkdir("data.exe"));
    // "exe" has no dot, so "*.exe" must not match it.
    for (const char* name : { "game.exe", "SETUP.EXE", "readme.txt", "exe" }) {
        QFile file(base.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TestPathCompleters::offers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected");
    // Folders are offered whatever the name filter, so "Saves" is listed here too.
    QTest::newRow("executables") << "exe" << QStringList({ "SETUP.EXE", "Saves", "data.exe", "game.exe" });
    QTest::newRow("all files") << "all" << QStringList({ "SETUP.EXE", "Saves", "data.exe", "exe", "game.exe", "readme.txt" });
    QTest::newRow("folders") << "dirs" << QStringList({ "Saves", "data.exe" });
}

void TestPathCompleters::offers()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);

    QScopedPointer<QCompleter> completer;
    if (kind == "dirs")
        completer.reset(new DirCompleter);
    else
        completer.reset(new FileCompleter(kind == "exe" ? QStringList({ "*.exe", "*.EXE" }) : QStringList()));
    QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
    // The trailing slash asks for the folder's contents.
    QCOMPARE(completions(*completer, dir.path() + "/"), expected);
}

void TestPathCompleters::ignoresCase()
{
    FileCompleter files({ "*.exe", "*.EXE" });
    QCOMPARE(completions(files, dir.path() + "/s"), QStringList({ "SETUP.EXE", "Saves" }));
    DirCompleter dirs;
    QCOMPARE(completions(dirs, dir.path() + "/sA"), QStringList({ "Saves" }));
}

QTEST_MAIN(TestPathCompleters)
#include "tst_pathcompleters.moc"
