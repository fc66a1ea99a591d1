/*
 * Checks how GameScript::read turns script text into a list of nodes. A sample is written to a
 * temporary file and read, and the result is compared as text: Dump draws the nodes and Lines
 * lists the line numbers of the outermost ones. The scripts are postfix: an operator takes the two
 * nodes before it as operands, so a finished expression is one node in the list. Other tests cover
 * node kinds, operator matching, repeated reads, long lines, read errors and trees a million
 * levels deep.
 */
#include "errors.h"
#include "gamescript.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qx2;

namespace {

// The names are indexed by distance from KindMusic, so their order must follow the kind values.
// The kinds test has music at 6 and goto at 8, so goto is names[2]. A kind outside the range gives
// "?".
const char* KeywordName(int kind)
{
    static const char* const names[] = { "music", "map", "goto", "do", "end", "script", "edit",
                                         "chain", "chdir", "art", "wav", "main", "game", "dlc" };
    return kind >= Q2GNode::KindMusic && kind <= Q2GNode::KindDlc ? names[kind - Q2GNode::KindMusic] : "?";
}

// A compact picture of a node: operators as (op top next), commands by
// keyword with their argument attached, script lists in brackets.
QString Dump(const Q2GNode* node)
{
    if (!node)
        return "null";
    // Latin-1 maps each byte to one character, so a byte such as 0xe9 shows up unchanged in the
    // picture.
    if (auto* n = dynamic_cast<const JunkNode*>(node))
        return QString("junk'%1'").arg(QString::fromLatin1(n->text.c_str()));
    if (auto* n = dynamic_cast<const IdentifierNode*>(node))
        return QString::fromLatin1(n->text.c_str());
    // The operand that came last in the script is printed first: "1 level =" becomes (= level 1).
    // The arg() call with three values fills all places in one pass, so a percent sign in an
    // operand is not taken for a place.
    if (auto* n = dynamic_cast<const OperatorNode*>(node))
        return QString("(%1 %2 %3)").arg(n->text.c_str(), Dump(n->topOperand.get()), Dump(n->nextOperand.get()));
    if (auto* n = dynamic_cast<const NumberNode*>(node))
        return QString::number(n->value);
    if (auto* n = dynamic_cast<const StringNode*>(node))
        return QString("\"%1\"").arg(QString::fromLatin1(n->text.c_str()));
    if (auto* n = dynamic_cast<const LabelNode*>(node))
        return "#" + QString::fromLatin1(n->text.c_str());
    if (auto* n = dynamic_cast<const ScriptNode*>(node)) {
        QStringList items;
        for (const Q2GNodePtr& child : n->nodes)
            items << Dump(child.get());
        return "script[" + items.join(' ') + "]";
    }
    // The argument follows without a space, which tells map"a" (string attached) from goto "x"
    // (string standing as a node of its own).
    if (auto* n = dynamic_cast<const CommandNode*>(node))
        return KeywordName(n->kind) + (n->argument ? Dump(n->argument.get()) : QString());
    return "?";
}

QString Dump(const std::list<Q2GNodePtr>& nodes)
{
    QStringList items;
    for (const Q2GNodePtr& node : nodes)
        items << Dump(node.get());
    return items.join(' ');
}

// Shows only the outermost nodes; nestedLines checks the lines of arguments, operands and script
// members.
QString Lines(const std::list<Q2GNodePtr>& nodes)
{
    QStringList items;
    for (const Q2GNodePtr& node : nodes)
        items << QString::number(node->line);
    return items.join(' ');
}

}

class TestGameScript : public QObject {
    Q_OBJECT

private slots:
    void init();

    void nodes_data();
    void nodes();
    void kinds();
    void nestedLines();
    void matchOperator_data();
    void matchOperator();
    void readAppends();
    void longLine();
    void errors_data();
    void errors();
    void deepChains_data();
    void deepChains();

private:
    QString write(const QByteArray& text);
    QTemporaryDir dir;
    // Raised before use, so the first file is script1.q2g and a test that writes twice gets two
    // files.
    int fileCount = 0;
};

void TestGameScript::init()
{
    QVERIFY(dir.isValid());
}

// Uses qFatal because QVERIFY returns without a value, which a function returning a string can't
// do. The file is opened without text mode, so line ends and zero bytes arrive as given, and it is
// closed on return, before the caller reads it.
QString TestGameScript::write(const QByteArray& text)
{
    const QString path = dir.filePath(QString("script%1.q2g").arg(++fileCount));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestGameScript::nodes_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("lines");

    QTest::newRow("game name") << QByteArray("game \"My QX2 Game\"\n") << "game\"My QX2 Game\"" << "1";
    QTest::newRow("second string stands alone") << QByteArray("map \"a.q2m\" \"b.q2m\"") << "map\"a.q2m\" \"b.q2m\"" << "1 1";
    QTest::newRow("keywords ignore case") << QByteArray("MAP \"a\" Map \"b\"") << "map\"a\" map\"b\"" << "1 1";
    QTest::newRow("identifiers keep case") << QByteArray("Level level") << "Level level" << "1 1";
    QTest::newRow("semicolon comment") << QByteArray("0 flags = ; the flags") << "(= flags 0)" << "1";
    QTest::newRow("slash comment") << QByteArray("5 // five") << "5" << "1";
    // With no operands before it the operator becomes junk, which takes the rest of its line;
    // reading goes on with the next line.
    QTest::newRow("operator first is junk") << QByteArray("= 1 2\n3") << "junk'= 1 2' 3" << "1 2";
    QTest::newRow("one operand is junk") << QByteArray("1 +") << "1 junk'+'" << "1 1";
    QTest::newRow("number then word") << QByteArray("12abc") << "12 abc" << "1 1";
    // The number ends the list, so baz after it is no longer part of the script.
    QTest::newRow("script collects words and strings")
        << QByteArray("script foo \"bar\" 5 baz") << "script[foo \"bar\"] 5 baz" << "1 1 1";
    QTest::newRow("keyword ends a script") << QByteArray("script foo map \"a\" bar") << "script[foo] map\"a\" bar" << "1 1 1";
    // A string is dropped when no node stands before it; after one, as in the second row, it is
    // kept.
    QTest::newRow("first string is dropped") << QByteArray("\"lonely\"\n1") << "1" << "2";
    // Without a closing quote the string runs on, and what looks like numbers and an operator is
    // part of it.
    QTest::newRow("unclosed string") << QByteArray("map \"abc 1 2 +") << "map\"abc 1 2 +\"" << "1";
    QTest::newRow("label") << QByteArray("#start_1 x") << "#start_1 x" << "1 1";
    QTest::newRow("empty label") << QByteArray("# x") << "# x" << "1 1";
    QTest::newRow("dollar is junk") << QByteArray("1 $x y") << "1 junk'$x y'" << "1 1";
    QTest::newRow("high bytes are junk") << QByteArray("caf\xe9 1") << QString::fromLatin1("caf junk'\xe9 1'") << "1 1";
    // 2 and 3 are joined first, with 3 on top. Then x is the latest node and the sum the one
    // before it, giving (= x (+ 3 2)).
    QTest::newRow("later operand on top") << QByteArray("2 3 + x =") << "(= x (+ 3 2))" << "1";
    QTest::newRow("template line") << QByteArray("1 level =") << "(= level 1)" << "1";
    QTest::newRow("single slash divides") << QByteArray("6 2 /") << "(/ 2 6)" << "1";
    QTest::newRow("operators take commands") << QByteArray("map \"a\" goto ==") << "(== goto map\"a\")" << "1";
    QTest::newRow("operators take scripts") << QByteArray("script a 1 -") << "(- 1 script[a])" << "1";
    // The string still attaches across the line break, and the command keeps the line of its
    // keyword.
    QTest::newRow("argument on a later line") << QByteArray("map\n\"a\"") << "map\"a\"" << "1";
    QTest::newRow("string after goto") << QByteArray("goto \"x\" main \"y\"") << "goto \"x\" main \"y\"" << "1 1 1 1";
    QTest::newRow("string after music") << QByteArray("music \"m\" chain \"c\" chdir \"d\" art \"a\" wav \"w\" dlc \"x\"")
                                        << "music\"m\" chain\"c\" chdir\"d\" art\"a\" wav\"w\" dlc\"x\"" << "1 1 1 1 1 1";
    QTest::newRow("other keywords") << QByteArray("do end edit") << "do end edit" << "1 1 1";
    // Both give 2^64 - 1: the first number is too large for 64 bits and is held at the maximum,
    // the second is exactly that value.
    QTest::newRow("number saturates") << QByteArray("99999999999999999999 18446744073709551615")
                                      << "18446744073709551615 18446744073709551615" << "1 1";
    QTest::newRow("whitespace kinds") << QByteArray("\t1\v2\f+ \r") << "(+ 2 1)" << "1";
    QTest::newRow("trailing blanks make nothing") << QByteArray("1   \n  \n2") << "1 2" << "1 3";
    QTest::newRow("blank lines counted") << QByteArray("\n\r\n  \ngame \"x\"\r\n\r\n1") << "game\"x\" 1" << "4 6";
    // An operator node takes the line of the operator, not of its first operand.
    QTest::newRow("operator on later line") << QByteArray("1\nlevel\n=") << "(= level 1)" << "3";
    QTest::newRow("zero byte ends the text") << QByteArray("1 2\0 +\n3", 8) << "1 2 3" << "1 1 2";
    QTest::newRow("zero byte first is not counted") << QByteArray("\0junk\nmap \"a\"", 13) << "map\"a\"" << "1";
    QTest::newRow("words with digits") << QByteArray("_a1_b2 x9") << "_a1_b2 x9" << "1 1";
}

void TestGameScript::nodes()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, nodes);
    QFETCH(QString, lines);
    GameScript gs;
    gs.read(write(script));
    QCOMPARE(Dump(gs.nodes), nodes);
    QCOMPARE(Lines(gs.nodes), lines);
}

void TestGameScript::kinds()
{
    GameScript gs;
    // One sample of each kind. The operator and the junk stand last, on a second line, as junk
    // would swallow what follows it.
    gs.read(write("x 1 \"s\" #l music map goto do end script edit chain chdir art wav main game dlc\n1 2 + $"));
    QList<int> kinds;
    for (const Q2GNodePtr& node : gs.nodes)
        kinds << node->kind;
    QCOMPARE(kinds, (QList<int> { 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 2, 0 }));
}

void TestGameScript::nestedLines()
{
    GameScript gs;
    // Line by line: map on 1, its string on 3, the number 2 on 4, script x on 5, "y" and 3 on 6, +
    // on 7. The 3 ends the script and becomes the top operand.
    gs.read(write("map\n\n\"a\"\n2\nscript x\n\"y\" 3\n+"));
    QCOMPARE(Dump(gs.nodes), QString("map\"a\" 2 (+ 3 script[x \"y\"])"));
    auto it = gs.nodes.begin();
    QCOMPARE(static_cast<CommandNode*>(it->get())->argument->line, 3);
    auto* op = static_cast<OperatorNode*>(std::next(it, 2)->get());
    QCOMPARE(op->line, 7);
    QCOMPARE(op->topOperand->line, 6);
    auto* script = static_cast<ScriptNode*>(op->nextOperand.get());
    QCOMPARE(script->line, 5);
    QCOMPARE(script->nodes.front()->line, 5);
    QCOMPARE(script->nodes.back()->line, 6);
}

void TestGameScript::matchOperator_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("op");
    // Pairs of input and expected operator, with an empty result for no match. The longer operator
    // wins, so "<=" isn't cut to "<", while "<<" gives only "<" and a lone "!" gives nothing.
    const char* const rows[][2] = {
        { "!=", "!=" }, { "!", "" }, { "!x", "" }, { "&&", "&&" }, { "&x", "&" }, { "||", "||" },
        { "|", "|" }, { "<=", "<=" }, { "<<", "<" }, { "==", "==" }, { "=", "=" }, { ">=", ">=" },
        { ">", ">" }, { "%=", "%" }, { "*", "*" }, { "+", "+" }, { "-", "-" }, { "/", "/" },
        { "^", "^" }, { "$", "" }, { "~", "" }, { "", "" },
    };
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QByteArray(row[0]) << QByteArray(row[1]);
}

void TestGameScript::matchOperator()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, op);
    QCOMPARE(QByteArray::fromStdString(qx2::matchOperator(text.constData())), op);
}

void TestGameScript::readAppends()
{
    // Nodes already held take part in grouping like new ones.
    GameScript gs;
    gs.read(write("1 map"));
    // The string becomes the argument of the map left by the first read. Line numbers start again
    // at 1 for the second file.
    gs.read(write("\"a\" x ="));
    QCOMPARE(Dump(gs.nodes), QString("1 (= x map\"a\")"));
    QCOMPARE(Lines(gs.nodes), QString("1 1"));
}

void TestGameScript::longLine()
{
    // Longer than every chunk the reader starts with, and not ending in a line feed.
    QByteArray line;
    for (int i = 0; i < 60000; ++i)
        line += "1 ";
    line += "\"" + QByteArray(300000, 'x') + "\"";
    GameScript gs;
    gs.read(write("\n" + line + "\nend"));
    // 60000 numbers, the string and the final end.
    QCOMPARE(gs.nodes.size(), size_t(60002));
    QCOMPARE(gs.nodes.front()->line, 2);
    QCOMPARE(static_cast<StringNode*>((++gs.nodes.rbegin())->get())->text.size(), size_t(300000));
    QCOMPARE((++gs.nodes.rbegin())->get()->line, 2);
    QCOMPARE(gs.nodes.back()->line, 3);

    GameScript short300;
    // Exactly 300 characters without a line feed: the word fills positions 150 to 297 and the 7 is
    // the last character. The word must come out whole.
    short300.read(write(QByteArray(150, ' ') + QByteArray(148, 'a') + " 7"));
    QCOMPARE(Dump(short300.nodes), QString(QByteArray(148, 'a')) + " 7");
    QCOMPARE(Lines(short300.nodes), QString("1 1"));
}

void TestGameScript::errors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing.q2g" << "Could not open file for reading";
    QTest::newRow("folder") << "." << "Could not open file for reading";
}

void TestGameScript::errors()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    GameScript gs;
    // Gives the list a node, to show at the end that a failed read leaves the earlier content
    // alone.
    gs.read(write("1"));
    try {
        gs.read(dir.filePath(path));
        QFAIL("read did not throw");
    } catch (const qxl::IOError& e) {
        QCOMPARE(e.message, message);
    }
    QCOMPARE(Dump(gs.nodes), QString("1"));
}

void TestGameScript::deepChains_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("top");
    constexpr int count = 1000000;
    QByteArray left = "1";
    left.reserve(count * 4 + 8);
    // Each + takes the newest 1 on top and the chain so far as its next operand, so the tree grows
    // deep through nextOperand.
    for (int i = 0; i < count; ++i)
        left += " 1 +";
    QTest::newRow("left chain on one line") << left + " x =" << "=";
    QByteArray right;
    right.reserve(count * 4 + 8);
    for (int i = 0; i <= count; ++i)
        right += "1\n";
    // The first - joins the last two ones, and each later one takes that result on top, so this
    // tree grows through topOperand. For a count of 2 the picture is (- (- 1 1) 1). One more
    // number than operators leaves a single node.
    for (int i = 0; i < count; ++i)
        right += "-\n";
    QTest::newRow("right chain over lines") << right << "-";
}

void TestGameScript::deepChains()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, top);
    // Held by pointer so that the tree is destroyed at a chosen point inside the test. Only the
    // top node is examined, as Dump would itself recurse through the whole chain.
    auto gs = std::make_unique<GameScript>();
    gs->read(write(script));
    QCOMPARE(gs->nodes.size(), size_t(1));
    auto* op = dynamic_cast<OperatorNode*>(gs->nodes.front().get());
    QVERIFY(op);
    QCOMPARE(QString::fromStdString(op->text), top);
    gs.reset();  // must not recurse a million deep
}

QTEST_GUILESS_MAIN(TestGameScript)
#include "tst_gamescript.moc"
