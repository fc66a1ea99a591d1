/*
 * Runs small game scripts through ScriptMapLoader and compares three things with what each case
 * expects: the signals it emits, the text on standard error and the message given to the error
 * reporter. A case usually writes its script to a fresh numbered file, and load() runs a new
 * loader on it and records the signals as strings in the order they arrive. Computed values are
 * observed through the level variable, because the next map statement is announced with whatever
 * number an assignment left there. The reporter is set through a static call and so outlives a
 * loader, which is why it is installed before a case and removed after it.
 */
#include "scriptmaploader.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

namespace {

// Collects what is written to standard error while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        // Flushed first, so that text already buffered goes to the real standard error and not
        // into the capture.
        fflush(stderr);
        // This duplicate is the only way back to the real standard error once its descriptor
        // points at the temporary file.
        saved = dup(STDERR_FILENO);
        file = tmpfile();
        if (saved < 0 || !file)
            qFatal("cannot capture standard error");
        // Redirecting the descriptor instead of the FILE also catches output that does not pass
        // through stdio.
        dup2(fileno(file), STDERR_FILENO);
    }

    // The flush must come before the descriptor is restored, or buffered text would leave the
    // capture and reach the real standard error.
    ~StderrCapture()
    {
        fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        fclose(file);
    }

    QByteArray text()
    {
        fflush(stderr);
        QByteArray result;
        // Both descriptors share one file offset, so this also moves the place where standard
        // error writes next. Reading to the end puts it back, and a second call returns the whole
        // text again.
        rewind(file);
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
            result.append(buffer, int(count));
        return result;
    }

private:
    int saved = -1;
    FILE* file = nullptr;
};

struct LoadResult {
    bool ok = false;
    QStringList events;  // "game NAME" or "LEVEL PATH", in emission order
    QByteArray errors;   // standard error output
};

}

class TestScriptMapLoader : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void walk_data();
    void walk();
    void arithmetic_data();
    void arithmetic();
    void relativeScriptPath();
    void unreadable_data();
    void unreadable();
    void errorWithoutReporter();
    void depth_data();
    void depth();

private:
    QString write(const QByteArray& text);
    LoadResult load(const QString& path);

    QTemporaryDir dir;
    // Not reset between cases, so no script overwrites an earlier one: the first is game1.q2g, the
    // next game2.q2g.
    int fileCount = 0;
    // One error box adds two entries, so a list of exactly two means a single box.
    QStringList reported;  // title and text of each error box
};

void TestScriptMapLoader::init()
{
    QVERIFY(dir.isValid());
    reported.clear();
    ScriptMapLoader::SetErrorReporter([this](const QString& title, const QString& text) {
        reported << title << text;
    });
}

void TestScriptMapLoader::cleanup()
{
    ScriptMapLoader::SetErrorReporter(nullptr);
}

// Failure ends the whole run through qFatal, since QVERIFY returns without a value and cannot be
// used here. The file is closed when the function returns, so the loader finds all of the text.
QString TestScriptMapLoader::write(const QByteArray& text)
{
    const QString path = dir.filePath(QString("game%1.q2g").arg(++fileCount));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

LoadResult TestScriptMapLoader::load(const QString& path)
{
    LoadResult result;
    ScriptMapLoader loader;
    // The slash at the end makes only whole folder names match: /tmp/t/ is cut from /tmp/t/a.q2m
    // but not from /tmp/t2/a.q2m.
    const QString folder = dir.path() + '/';
    // Without a receiver object the lambdas run directly inside loadScript(), so they may hold the
    // local result by reference and they see the signals in order.
    connect(&loader, &ScriptMapLoader::gameName, [&](const QString& name) { result.events << "game " + name; });
    connect(&loader, &ScriptMapLoader::mapAdded, [&](int level, const QString& path) {
        // Paths inside the script's folder are shown relative to it.
        result.events << QString::number(level) + ' ' + (path.startsWith(folder) ? path.mid(folder.size()) : path);
    });
    // Starts after the connections are made, so that errors holds only what loadScript() causes to
    // be written.
    StderrCapture capture;
    result.ok = loader.loadScript(path);
    result.errors = capture.text();
    return result;
}

void TestScriptMapLoader::walk_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QByteArray>("errors");

    QTest::newRow("levels count from 1") << QByteArray("map \"a.q2m\"\nmap \"b.q2m\"")
                                         << QStringList { "1 a.q2m", "2 b.q2m" } << QByteArray();
    // Statements are postfix: in "1 level =" the value comes first, then the variable, then the
    // operator.
    QTest::newRow("template") << QByteArray("game \"My QX2 Game\"\n0 flags =\n1 level =\nmap \"a.q2m\"\n")
                              << QStringList { "game My QX2 Game", "1 a.q2m" } << QByteArray();
    QTest::newRow("assigned level counts on") << QByteArray("map \"a\"\n5 level =\nmap \"b\"\nmap \"c\"")
                                              << QStringList { "1 a", "5 b", "6 c" } << QByteArray();
    QTest::newRow("backslashes") << QByteArray("map \"maps\\a.q2m\"") << QStringList { "1 maps/a.q2m" } << QByteArray();
    // Backslashes are turned before the path is judged, so \srv\y.q2m counts as absolute and is
    // not put under the script's folder.
    QTest::newRow("absolute path") << QByteArray("map \"/srv/games/x.q2m\"\nmap \"\\srv\\y.q2m\"")
                                   << QStringList { "1 /srv/games/x.q2m", "2 /srv/y.q2m" } << QByteArray();
    // A map statement with no string emits nothing and uses up no number: b still gets 1.
    QTest::newRow("map without a string") << QByteArray("map\n1\nmap \"b\"") << QStringList { "1 b" } << QByteArray();
    QTest::newRow("variables") << QByteArray("3 x =\nx 2 * level =\nmap \"a\"") << QStringList { "6 a" } << QByteArray();
    // Variable names are case-sensitive. The 7 goes to another variable, so a keeps 1, and only
    // the copy into level makes b 7.
    QTest::newRow("Level is not level") << QByteArray("7 Level =\nmap \"a\"\nLevel level =\nmap \"b\"")
                                        << QStringList { "1 a", "7 b" } << QByteArray();
    QTest::newRow("unset variable is zero") << QByteArray("y level =\nmap \"a\"") << QStringList { "0 a" } << QByteArray();
    // The later operand is on the left, so this is 2 - 10 = -8, and counting goes on from there to
    // -7.
    QTest::newRow("wrapped level") << QByteArray("10 2 - level =\nmap \"a\"\nmap \"b\"")
                                   << QStringList { "-8 a", "-7 b" } << QByteArray();
    QTest::newRow("divide by zero") << QByteArray("0 5 / level =\nmap \"a\"")
                                    << QStringList { "0 a" } << QByteArray("Divide by zero in evaluate()\n");
    QTest::newRow("modulo by zero") << QByteArray("0 5 % level =\nmap \"a\"")
                                    << QStringList { "0 a" } << QByteArray("Divide by zero in evaluate()\n");
    // The assignment still takes place with 0 as its value; had it been dropped, a would get 1.
    QTest::newRow("junk value") << QByteArray("$\nlevel =\nmap \"a\"")
                                << QStringList { "0 a" } << QByteArray("Unexpected node type 0 in evaluate()\n");
    QTest::newRow("string value") << QByteArray("map \"a\" \"s\" level =\nmap \"b\"")
                                  << QStringList { "1 a", "0 b" } << QByteArray("Unexpected node type 4 in evaluate()\n");
    // An assignment used as a value counts as 0 and is not carried out: x stays unset, so x + 1
    // gives 1 and not 3. This message ends without a line break, unlike the others.
    QTest::newRow("nested assignment") << QByteArray("2 x = level =\nmap \"a\"\nx 1 + level =\nmap \"b\"")
                                       << QStringList { "0 a", "1 b" } << QByteArray("Unexpected operator \"=\" in evaluate()");
    // A number cannot be assigned to, and == only compares, so level keeps its 1 and nothing is
    // reported.
    QTest::newRow("target not an identifier") << QByteArray("5 1 =\n5 level ==\nmap \"a\"")
                                              << QStringList { "1 a" } << QByteArray();
    QTest::newRow("game names") << QByteArray("game \"A\\B\"\nmap \"a\"\ngame \"\"")
                                << QStringList { "game A/B", "1 a", "game " } << QByteArray();
    QTest::newRow("game without a string") << QByteArray("game\n1\n\"x\"") << QStringList() << QByteArray();
    // The chained x.q2g does not exist, so following it would cause an error, and a chdir that
    // took effect would show in the path of a.
    QTest::newRow("other statements passed over")
        << QByteArray("#start\nchain \"x.q2g\"\nchdir \"d\"\nmusic \"m\"\ngoto 5\nscript a \"b\"\nmain end\nmap \"a\"")
        << QStringList { "1 a" } << QByteArray();
    // A lone 0xe9 byte is not valid UTF-8, so the letter survives only if the script is read as
    // Latin-1.
    QTest::newRow("Latin-1 names") << QByteArray("game \"Caf\xe9\"\nmap \"caf\xe9.q2m\"")
                                   << QStringList { QString::fromLatin1("game Caf\xe9"), QString::fromLatin1("1 caf\xe9.q2m") }
                                   << QByteArray();
    QTest::newRow("empty script") << QByteArray() << QStringList() << QByteArray();
}

void TestScriptMapLoader::walk()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, events);
    QFETCH(QByteArray, errors);
    const LoadResult result = load(write(script));
    QVERIFY(result.ok);
    QCOMPARE(result.events, events);
    QCOMPARE(result.errors, errors);
    // Evaluation errors belong on standard error alone; a script that can be read must not raise
    // an error box.
    QVERIFY(reported.isEmpty());
}

void TestScriptMapLoader::arithmetic_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<int>("value");

    // The operand written later is on the left.
    QTest::newRow("minus") << QByteArray("2 10 -") << 8;
    QTest::newRow("minus wraps") << QByteArray("10 2 -") << -8;
    QTest::newRow("times") << QByteArray("3 4 *") << 12;
    // The first number is 2^64 - 1. Doubled and cut to 32 bits it reads as -2.
    QTest::newRow("times wraps") << QByteArray("18446744073709551615 2 *") << -2;
    QTest::newRow("divide") << QByteArray("2 10 /") << 5;
    QTest::newRow("modulo") << QByteArray("3 10 %") << 1;
    // 4294967296 is 2^32, which has no bits in the low 32, so only the 5 is left.
    QTest::newRow("plus low 32 bits") << QByteArray("4294967296 5 +") << 5;
    QTest::newRow("xor") << QByteArray("12 10 ^") << 6;
    QTest::newRow("and") << QByteArray("12 10 &") << 8;
    QTest::newRow("or") << QByteArray("12 10 |") << 14;
    QTest::newRow("logical and false") << QByteArray("0 2 &&") << 0;
    // Logical operators yield 0 or 1, not one of their operands.
    QTest::newRow("logical and true") << QByteArray("3 2 &&") << 1;
    QTest::newRow("logical or false") << QByteArray("0 0 ||") << 0;
    QTest::newRow("logical or true") << QByteArray("0 3 ||") << 1;
    // Asks whether 2 < 10, again with the later operand on the left.
    QTest::newRow("less") << QByteArray("10 2 <") << 1;
    QTest::newRow("not less") << QByteArray("2 10 <") << 0;
    QTest::newRow("less or equal") << QByteArray("2 2 <=") << 1;
    QTest::newRow("not less or equal") << QByteArray("1 2 <=") << 0;
    QTest::newRow("greater") << QByteArray("1 2 >") << 1;
    QTest::newRow("not greater or equal") << QByteArray("2 1 >=") << 0;
    QTest::newRow("equal") << QByteArray("2 2 ==") << 1;
    QTest::newRow("not equal") << QByteArray("2 3 !=") << 1;
    QTest::newRow("equal is not unequal") << QByteArray("3 3 !=") << 0;
    // These words have values without being assigned; an ordinary unset variable would give 0.
    QTest::newRow("male") << QByteArray("male") << 22;
    QTest::newRow("female") << QByteArray("female") << 86;
    QTest::newRow("flag presets") << QByteArray("continue replay | silent | ktools | ktime | no_bonus |") << 119;
    // The sums 1 + 2 = 3 and 3 + 4 = 7 are both held until the product, 21.
    QTest::newRow("nested") << QByteArray("1 2 + 3 4 + *") << 21;
}

void TestScriptMapLoader::arithmetic()
{
    QFETCH(QByteArray, expression);
    QFETCH(int, value);
    // The expression becomes the value of an assignment: "2 10 -" turns into "2 10 - level =", and
    // the event must then be "8 a".
    const LoadResult result = load(write(expression + " level =\nmap \"a\""));
    QCOMPARE(result.events, QStringList { QString::number(value) + " a" });
    QCOMPARE(result.errors, QByteArray());
}

void TestScriptMapLoader::relativeScriptPath()
{
    const QString saved = QDir::currentPath();
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QFile script(dir.filePath("sub/rel.q2g"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("map \"a.q2m\"");
    script.close();

    QVERIFY(QDir::setCurrent(dir.path()));
    const LoadResult nested = load("sub/rel.q2g");
    QVERIFY(QDir::setCurrent(dir.filePath("sub")));
    const LoadResult plain = load("rel.q2g");
    // Restored before the comparisons, because a failing one returns at once and would leave later
    // cases in the temporary folder.
    QVERIFY(QDir::setCurrent(saved));

    QCOMPARE(nested.events, QStringList { "1 sub/a.q2m" });
    // This is the telling case: a map path left relative to the current folder would read a.q2m,
    // without sub/.
    QCOMPARE(plain.events, QStringList { "1 sub/a.q2m" });
}

void TestScriptMapLoader::unreadable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing.q2g" << "Could not open %1 for reading.";
    // The path built from "." ends in "/.", and the message must repeat it as it was given.
    QTest::newRow("folder") << "." << "%1 is a folder, not a game script.";
}

void TestScriptMapLoader::unreadable()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    const LoadResult result = load(dir.filePath(path));
    QVERIFY(!result.ok);
    QCOMPARE(result.events, QStringList());
    QCOMPARE(reported, (QStringList { "Error loading script", message.arg(dir.filePath(path)) }));
}

void TestScriptMapLoader::errorWithoutReporter()
{
    // Undoes what init() installed, so the title and text go to standard error, joined by a colon.
    ScriptMapLoader::SetErrorReporter(nullptr);
    const LoadResult result = load(dir.filePath("missing.q2g"));
    QVERIFY(!result.ok);
    QCOMPARE(result.errors,
             "Error loading script: Could not open " + dir.filePath("missing.q2g").toLocal8Bit() + " for reading.\n");
}

void TestScriptMapLoader::depth_data()
{
    QTest::addColumn<int>("operators");
    QTest::addColumn<bool>("rightChain");
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("errors");
    // 501 ones joined by 500 additions give 501.
    QTest::newRow("500 deep") << 500 << false << 501 << QByteArray();
    QTest::newRow("million deep, left") << 1000000 << false << 0
                                        << QByteArray("Expression nested too deeply in evaluate()\n");
    // The two shapes nest through different operands: "1 1 + 1 +" through the earlier one, "1 1 1
    // + +" through the later. Both must hit the depth limit, report once and give 0.
    QTest::newRow("million deep, right") << 1000000 << true << 0
                                         << QByteArray("Expression nested too deeply in evaluate()\n");
}

void TestScriptMapLoader::depth()
{
    QFETCH(int, operators);
    QFETCH(bool, rightChain);
    QFETCH(int, level);
    QFETCH(QByteArray, errors);
    QByteArray script = "1";
    // Each operator adds four characters, " 1 +" in either shape, and the 64 covers the statements
    // at the end.
    script.reserve(operators * 4 + 64);
    if (rightChain) {
        for (int i = 0; i < operators; ++i)
            script += " 1";
        for (int i = 0; i < operators; ++i)
            script += " +";
    } else {
        for (int i = 0; i < operators; ++i)
            script += " 1 +";
    }
    script += " x =\nx level =\nmap \"a\"\nmap \"b\"";
    const LoadResult result = load(write(script));
    // Too deep an expression does not fail the load: both map statements are still reached,
    // counting on from 0.
    QVERIFY(result.ok);
    QCOMPARE(result.events, (QStringList { QString::number(level) + " a", QString::number(level + 1) + " b" }));
    QCOMPARE(result.errors, errors);
}

QTEST_GUILESS_MAIN(TestScriptMapLoader)
#include "tst_scriptmaploader.moc"
