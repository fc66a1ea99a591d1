/*
 * Exercises SyntaxTextEdit together with its SyntaxHighlighter and LineMargin, through key, mouse
 * and wheel events as well as direct calls. The tests build their own editors but share one syntax
 * repository, into which initTestCase() loads the definition that the folding tests need. Editing
 * tests turn a marked string into text and cursor, run one command and turn the result back into a
 * marked string. Folding tests compare a string of visible and hidden lines, and also read the
 * user state of a block, which is above zero on a folded header. Tests that click by position show
 * the editor first, so that its layout exists.
 */
#include "linemargin.h"
#include "syntaxhighlighter.h"
#include "syntaxtextedit.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/Theme>

#include <QApplication>
#include <QClipboard>
#include <QPrinter>
#include <QRegularExpressionMatch>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

using Params = SyntaxTextEdit::SearchParams;

namespace {

// Texts in the tables mark the cursor position with '|' and, when there is a
// selection, its anchor with '^'.
void setMarkedText(SyntaxTextEdit& editor, const QString& marked)
{
    QString text;
    int position = -1;
    int anchor = -1;
    for (const QChar c : marked) {
        if (c == QLatin1Char('|'))
            position = text.size();
        else if (c == QLatin1Char('^'))
            anchor = text.size();
        else
            text += c;
    }
    editor.setPlainText(text);
    QTextCursor cursor(editor.document());
    if (position < 0)
        position = 0;
    // The anchor is set first and the position then moves away from it with KeepAnchor. This order
    // also gives selections that run backwards.
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

// The reverse of setMarkedText(). The mark further back is inserted first, because an insertion
// shifts what comes after it: with the anchor at 1 and the position at 3, inserting '^' first
// would put '|' one character too early. Without a selection only '|' is written.
QString markedText(const SyntaxTextEdit& editor)
{
    QString text = editor.toPlainText();
    const QTextCursor cursor = editor.textCursor();
    const int position = cursor.position();
    const int anchor = cursor.anchor();
    if (anchor != position && anchor > position)
        text.insert(anchor, QLatin1Char('^'));
    text.insert(position, QLatin1Char('|'));
    if (anchor != position && anchor < position)
        text.insert(anchor, QLatin1Char('^'));
    return text;
}

// Searches by the library's base class and casts down unchecked, which relies on the editor having
// installed the project's SyntaxHighlighter.
SyntaxHighlighter* highlighterOf(SyntaxTextEdit& editor)
{
    return static_cast<SyntaxHighlighter*>(
        editor.document()->findChild<KSyntaxHighlighting::SyntaxHighlighter*>());
}

// Looks at direct children only; nullptr means that the editor has no margin.
SyntaxTextEdit::LineMargin* marginOf(SyntaxTextEdit& editor)
{
    for (QObject* child : editor.children()) {
        if (auto* margin = dynamic_cast<SyntaxTextEdit::LineMargin*>(child))
            return margin;
    }
    return nullptr;
}

// Which blocks are shown, as a string of '+' (visible) and '-' (hidden).
QString visibility(const SyntaxTextEdit& editor)
{
    QString result;
    for (QTextBlock b = editor.document()->firstBlock(); b.isValid(); b = b.next())
        result += b.isVisible() ? QLatin1Char('+') : QLatin1Char('-');
    return result;
}

// Valid only after initTestCase() has added the folder with this definition to the repository.
KSyntaxHighlighting::Definition indentFoldSyntax()
{
    return SyntaxTextEdit::syntaxRepo()->definitionForName(QStringLiteral("Indent Fold Test"));
}

// The margin hands presses on to its parent, so they are sent by hand
// rather than through QTest, which warns about every unaccepted event.
void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
{
    QMouseEvent e(type, QPointF(at), widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
}

// The button is still held in the press event but no longer in the release event, as Qt reports it
// for real clicks.
void click(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    sendMouse(widget, QEvent::MouseButtonPress, button, button, at);
    sendMouse(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
}

// The middle of a line's height in viewport coordinates, used as a height in the margin beside it.
// The line has to be visible for this to be a place to click.
int marginY(SyntaxTextEdit& editor, int blockNumber)
{
    const QTextBlock block = editor.document()->findBlockByNumber(blockNumber);
    return editor.cursorRect(QTextCursor(block)).center().y();
}

} // namespace

class TestSyntaxTextEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void defaults();
    void keys_data();
    void keys();
    void externalUndoRedo();
    void scrollKeysKeepCursor();
    void cutAndCopyWholeLines();
    void moveLines_data();
    void moveLines();
    void deleteLines_data();
    void deleteLines();
    void indentCommands_data();
    void indentCommands();
    void columns_data();
    void columns();
    void braceMatching_data();
    void braceMatching();
    void textSearch();
    void liveSearch();

    void leadingIndentation_data();
    void leadingIndentation();
    void indentationFolding();
    void nestedUnfoldKeepsInnerFold();
    void foldCommands();
    void cursorRevealsFold();
    void marginClicks();
    void marginDragSelectsLines();

    void marginWidth();
    void zoomAndWheel();
    void printToPdf();
};

// Runs once before the other tests, and a failure here stops them. Without the check, a missing or
// wrong definition would show up only as folding tests that fail for no visible reason.
void TestSyntaxTextEdit::initTestCase()
{
    SyntaxTextEdit::syntaxRepo()->addCustomSearchPath(QStringLiteral(QX_TEST_DATA_DIR "/codeeditor"));
    QVERIFY(indentFoldSyntax().isValid());
    QVERIFY(indentFoldSyntax().indentationBasedFoldingEnabled());
}

void TestSyntaxTextEdit::defaults()
{
    SyntaxTextEdit editor;
    QCOMPARE(editor.lineMarginWidth(), 0);
    QVERIFY(!editor.showLineNumbers() && !editor.showFolding() && !editor.autoIndent());
    QVERIFY(!editor.wordWrap());
    QVERIFY(!editor.showWhitespace());
    QVERIFY(editor.syntaxName().isEmpty());
    QVERIFY(!editor.themeName().isEmpty());
    // Selected text keeps its syntax colours.
    QCOMPARE(editor.palette().brush(QPalette::HighlightedText).style(), Qt::NoBrush);

    editor.setShowWhitespace(true);
    QVERIFY(editor.showWhitespace());
    editor.setWordWrap(true);
    QCOMPARE(editor.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor.setScrollPastEndOfFile(true);
    QVERIFY(editor.centerOnScroll());

    editor.setSyntax(indentFoldSyntax());
    QCOMPARE(editor.syntaxName(), QStringLiteral("Indent Fold Test"));
    // Setting the null definition is the way back to no syntax, and its name is the empty string.
    editor.setSyntax(SyntaxTextEdit::nullSyntax());
    QVERIFY(editor.syntaxName().isEmpty());
}

// Each row holds a marked text, the indentation settings, one key and the marked text expected
// after it. Modes are stored as int, so that values outside the enum can be tried as well.
void TestSyntaxTextEdit::keys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<int>("indentWidth");
    QTest::addColumn<bool>("autoIndent");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");

    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int spaces = SyntaxTextEdit::IndentSpaces;
    const int tabs = SyntaxTextEdit::IndentTabs;
    const int mixed = SyntaxTextEdit::IndentMixed;

    // Tab fills up to the next multiple of the indent width rather than adding a fixed amount:
    // from column 6 to 8 takes two spaces. In the next row the tab and the letter end at column 5,
    // so three spaces are needed.
    QTest::newRow("tab spaces to next step") << "abcdef|" << spaces << 4 << 4 << false << int(Qt::Key_Tab) << none << "abcdef  |";
    QTest::newRow("tab spaces after a tab") << "\ta|" << spaces << 4 << 4 << false << int(Qt::Key_Tab) << none << "\ta   |";
    QTest::newRow("tab mode out of range is spaces") << "ab|" << 5 << 4 << 4 << false << int(Qt::Key_Tab) << none << "ab  |";
    QTest::newRow("tab negative mode is spaces") << "ab|" << -1 << 4 << 4 << false << int(Qt::Key_Tab) << none << "ab  |";
    QTest::newRow("tab tabs") << "ab|" << tabs << 4 << 4 << false << int(Qt::Key_Tab) << none << "ab\t|";
    // Mixed mode uses a tab only when the target is a tab stop. With tabs of 8 and steps of 4,
    // column 1 goes to 4 with three spaces. From column 4 the target is 8, and one tab replaces
    // the three spaces already there.
    QTest::newRow("tab mixed short of a tab stop") << "a|" << mixed << 8 << 4 << false << int(Qt::Key_Tab) << none << "a   |";
    QTest::newRow("tab mixed reaches a tab stop") << "a   |" << mixed << 8 << 4 << false << int(Qt::Key_Tab) << none << "a\t|";
    QTest::newRow("tab mixed rebuilds indentation") << "    |x" << mixed << 8 << 4 << false << int(Qt::Key_Tab) << none << "\t|x";
    // The cursor is at column 6, a tab of 4 and two spaces. The next step of 2 is column 8, a tab
    // stop, so the two spaces become a second tab.
    QTest::newRow("tab mixed past a tab") << "\t  |" << mixed << 4 << 2 << false << int(Qt::Key_Tab) << none << "\t\t|";
    QTest::newRow("tab indents a selection") << "^a\nb|" << spaces << 4 << 4 << false << int(Qt::Key_Tab) << none << "    ^a\n    b|";
    QTest::newRow("backtab tab") << "\tx|" << spaces << 4 << 4 << false << int(Qt::Key_Backtab) << none << "x|";
    // Fewer blanks than a full step are removed as far as they go; in the next row six spaces lose
    // four and keep two.
    QTest::newRow("backtab two spaces") << "  x|" << spaces << 4 << 4 << false << int(Qt::Key_Backtab) << shift << "x|";
    QTest::newRow("backtab keeps the rest") << "      x|" << spaces << 4 << 4 << false << int(Qt::Key_Backtab) << none << "  x|";

    QTest::newRow("enter copies indentation") << "    word|" << spaces << 4 << 4 << true << int(Qt::Key_Return) << none << "    word\n    |";
    // On a line of blanks alone the indentation moves down with the cursor, leaving no trailing
    // blanks behind.
    QTest::newRow("enter moves blank indentation") << "    |" << spaces << 4 << 4 << true << int(Qt::Key_Return) << none << "\n    |";
    // Empty lines have no indentation to copy, so the nearest line above that is not empty gives
    // it. An unindented line with text, as in the next row, does count and gives none.
    QTest::newRow("enter skips empty lines") << "  a\n\n|" << spaces << 4 << 4 << true << int(Qt::Key_Return) << none << "  a\n\n\n  |";
    QTest::newRow("enter after unindented line") << "    a\nb|" << spaces << 4 << 4 << true << int(Qt::Key_Return) << none << "    a\nb\n|";
    // The characters are copied rather than the width, so a tab followed by a space stays just
    // that, even in spaces mode.
    QTest::newRow("enter copies tabs as they are") << "\t x|" << spaces << 4 << 4 << true << int(Qt::Key_Enter) << none << "\t x\n\t |";
    QTest::newRow("enter without auto-indent") << "    word|" << spaces << 4 << 4 << false << int(Qt::Key_Return) << none << "    word\n|";
    QTest::newRow("shift enter never indents") << "    word|" << spaces << 4 << 4 << true << int(Qt::Key_Return) << shift << "    word\n|";

    // Home goes to the first letter, and from there to the line start; pressed again it returns to
    // the first letter. End works the same way with the line end and the blanks before it.
    QTest::newRow("home to first letter") << "    wo|rd" << spaces << 4 << 4 << false << int(Qt::Key_Home) << none << "    |word";
    QTest::newRow("home to line start") << "    |word" << spaces << 4 << 4 << false << int(Qt::Key_Home) << none << "|    word";
    QTest::newRow("home back to first letter") << "|    word" << spaces << 4 << 4 << false << int(Qt::Key_Home) << none << "    |word";
    QTest::newRow("shift home selects") << "    wo|rd" << spaces << 4 << 4 << false << int(Qt::Key_Home) << shift << "    |wo^rd";
    QTest::newRow("home on empty line") << "|" << spaces << 4 << 4 << false << int(Qt::Key_Home) << none << "|";
    QTest::newRow("end to line end") << "|word   " << spaces << 4 << 4 << false << int(Qt::Key_End) << none << "word   |";
    QTest::newRow("end back before blanks") << "word   |" << spaces << 4 << 4 << false << int(Qt::Key_End) << none << "word|   ";
    QTest::newRow("shift end selects") << "|word   " << spaces << 4 << 4 << false << int(Qt::Key_End) << shift << "^word   |";

    QTest::newRow("backspace") << "ab|c" << spaces << 4 << 4 << false << int(Qt::Key_Backspace) << none << "a|c";
    QTest::newRow("shift backspace") << "ab|c" << spaces << 4 << 4 << false << int(Qt::Key_Backspace) << shift << "a|c";
    QTest::newRow("backspace selection") << "a^bc|" << spaces << 4 << 4 << false << int(Qt::Key_Backspace) << none << "a|";
    QTest::newRow("delete") << "a|bc" << spaces << 4 << 4 << false << int(Qt::Key_Delete) << none << "a|c";
    QTest::newRow("delete selection") << "^ab|c" << spaces << 4 << 4 << false << int(Qt::Key_Delete) << none << "|c";
    QTest::newRow("plain typing") << "a|" << spaces << 4 << 4 << false << int(Qt::Key_B) << none << "ab|";
}

// Sets the options before the text and sends a single key. Text, cursor and selection are compared
// in one go through markedText().
void TestSyntaxTextEdit::keys()
{
    QFETCH(QString, before);
    QFETCH(int, mode);
    QFETCH(int, tabWidth);
    QFETCH(int, indentWidth);
    QFETCH(bool, autoIndent);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);

    SyntaxTextEdit editor;
    editor.setIndentationMode(mode);
    editor.setTabWidth(tabWidth);
    editor.setIndentWidth(indentWidth);
    editor.setAutoIndent(autoIndent);
    setMarkedText(editor, before);
    QTest::keyClick(&editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(markedText(editor), after);
    // A new line is always a new block.
    QCOMPARE(editor.blockCount(), after.count(QLatin1Char('\n')) + 1);
    // Each key is one undo step.
    editor.undo();
    // Compared without the marks, since only the text has to come back. The Home and End rows
    // change no text, so for them there is nothing to undo.
    QCOMPARE(editor.toPlainText(), QString(before).remove(QLatin1Char('|')).remove(QLatin1Char('^')));
}

// In external mode the shortcuts become signals and the document stays as it is, so that an owner
// can run its own undo. Switched off again, the editor handles the key itself and no further
// signal comes.
void TestSyntaxTextEdit::externalUndoRedo()
{
    SyntaxTextEdit editor;
    QSignalSpy undo(&editor, &SyntaxTextEdit::undoRequested);
    QSignalSpy redo(&editor, &SyntaxTextEdit::redoRequested);
    QTest::keyClicks(&editor, "ab");

    editor.setExternalUndoRedo(true);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(undo.count(), 1);
    QCOMPARE(redo.count(), 1);
    QCOMPARE(editor.toPlainText(), QStringLiteral("ab"));

    editor.setExternalUndoRedo(false);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undo.count(), 1);
    // Only a change is asked for, as it depends on how typed letters merge whether one undo takes
    // back one or both.
    QVERIFY(editor.toPlainText() != QStringLiteral("ab"));
}

void TestSyntaxTextEdit::scrollKeysKeepCursor()
{
    SyntaxTextEdit editor;
    editor.resize(300, 120);
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QString::number(i);
    editor.setPlainText(lines.join('\n'));
    editor.moveCursorTo(3, 1);
    const int position = editor.textCursor().position();
    QTest::keyClick(&editor, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Down, Qt::ControlModifier);
    // The vertical bar of a QPlainTextEdit counts lines, so two key presses give 2, whatever the
    // font height.
    QCOMPARE(editor.verticalScrollBar()->value(), 2);
    QTest::keyClick(&editor, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(editor.verticalScrollBar()->value(), 1);
    QCOMPARE(editor.textCursor().position(), position);
    QTest::keyClick(&editor, Qt::Key_Down);
    QCOMPARE(editor.textCursor().blockNumber(), 3);
}

// Without a selection, copy and cut take the whole line with its line break; with one, only the
// selected text. The steps build on each other, as each works on what the last one left.
void TestSyntaxTextEdit::cutAndCopyWholeLines()
{
    SyntaxTextEdit editor;
    QClipboard* clipboard = QApplication::clipboard();

    setMarkedText(editor, "one\nt|wo\nthree");
    QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("two\n"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("one\ntwo\nthree"));

    // The cursor ends up at the start of the line that moved up, so cutting again takes that line.
    QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("two\n"));
    QCOMPARE(markedText(editor), QStringLiteral("one\n|three"));

    // The last line has no line break, but is still cut whole.
    editor.cutLines();
    QCOMPARE(clipboard->text(), QStringLiteral("three"));
    QCOMPARE(markedText(editor), QStringLiteral("one\n|"));

    setMarkedText(editor, "o^ne|");
    editor.copyLines();
    QCOMPARE(clipboard->text(), QStringLiteral("ne"));
}

// The marks must travel with the moved lines. A line only partly selected moves as a whole, as
// "selection up" shows.
void TestSyntaxTextEdit::moveLines_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");

    QTest::newRow("middle up") << "a\n|b\nc" << true << "|b\na\nc";
    QTest::newRow("middle down") << "a\nb|\nc" << false << "a\nc\nb|";
    // The last line has no line break of its own. After the move, the line that is now last must
    // have none either, and no empty line may appear.
    QTest::newRow("last up") << "a\nb\nc|" << true << "a\nc|\nb";
    QTest::newRow("before last down") << "a\n|b\nc" << false << "a\nc\n|b";
    QTest::newRow("first up does nothing") << "|a\nb" << true << "|a\nb";
    QTest::newRow("last down does nothing") << "a\n|b" << false << "a\n|b";
    QTest::newRow("selection down") << "^a\nb|\nc" << false << "c\n^a\nb|";
    QTest::newRow("selection up") << "a\nb^b\nc|c" << true << "b^b\nc|c\na";
    // The selection ends at the very start of "b", so that line does not belong to it: only "a"
    // moves, and "b" stays where it is.
    QTest::newRow("whole lines selected") << "x\n^a\n|b" << true << "^a\n|x\nb";
}

void TestSyntaxTextEdit::moveLines()
{
    QFETCH(QString, before);
    QFETCH(bool, up);
    QFETCH(QString, after);

    SyntaxTextEdit editor;
    setMarkedText(editor, before);
    editor.moveLines(up ? QTextCursor::PreviousBlock : QTextCursor::NextBlock);
    QCOMPARE(markedText(editor), after);
    // A move must be a single undo step. Where the move is refused the text never changed, so
    // there is no step to take back.
    if (after != before) {
        editor.undo();
        QCOMPARE(editor.toPlainText(), QString(before).remove(QLatin1Char('|')).remove(QLatin1Char('^')));
    }
}

// Lines go as a whole, however little of them is selected. Deleting the last line leaves the break
// before it, so the cursor stands on an empty line.
void TestSyntaxTextEdit::deleteLines_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("cursor line") << "a\nb|b\nc" << "a\n|c";
    QTest::newRow("last line") << "a\nb\nc|c" << "a\nb\n|";
    QTest::newRow("selection") << "a^a\nb|b\nc" << "|c";
    // A line touched only at its start by the end of the selection is kept, as in moving lines.
    QTest::newRow("selection to line start") << "^a\n|b" << "|b";
    QTest::newRow("deleteSelection") << "a^bc|d" << "a|d";
}

void TestSyntaxTextEdit::deleteLines()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    SyntaxTextEdit editor;
    setMarkedText(editor, before);
    // The row's name picks the command here, so renaming that row would make it test deleteLines()
    // instead.
    if (QByteArray(QTest::currentDataTag()) == "deleteSelection")
        editor.deleteSelection();
    else
        editor.deleteLines();
    QCOMPARE(markedText(editor), after);
}

// The indent width is not set in the test, so the rows rely on the default of 4. Only the text is
// compared, not the cursor.
void TestSyntaxTextEdit::indentCommands_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("indent");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<QString>("after");

    const int spaces = SyntaxTextEdit::IndentSpaces;
    const int tabs = SyntaxTextEdit::IndentTabs;
    const int mixed = SyntaxTextEdit::IndentMixed;

    // Empty lines get no blanks, but a line that holds only blanks is indented like one with text.
    QTest::newRow("indent skips empty lines") << "^a\n\n  b|" << true << spaces << 4 << "    a\n\n      b";
    QTest::newRow("indent whitespace-only line") << "^a\n  \nb|" << true << spaces << 4 << "    a\n      \n    b";
    QTest::newRow("indent tabs") << "^a\nb|" << true << tabs << 4 << "\ta\n\tb";
    // Mixed mode works on the width: 2 + 4 = 6 stays below the tab width of 8 and is written as
    // spaces. In the next row 6 + 4 = 10 becomes one tab and two spaces.
    QTest::newRow("indent mixed under a tab") << "^  a|" << true << mixed << 8 << "      a";
    QTest::newRow("indent mixed past a tab") << "^      a|" << true << mixed << 8 << "\t  a";
    // The tab is 4 wide, and adding 4 gives 8. The whole indentation is written anew, so the tab
    // becomes spaces too.
    QTest::newRow("indent spaces rewrites tabs") << "^\ta|" << true << spaces << 4 << "        a";
    QTest::newRow("indent excludes line at selection end") << "^a\n|b" << true << spaces << 4 << "    a\nb";
    QTest::newRow("indent line of cursor") << "|a" << true << spaces << 4 << "    a";
    QTest::newRow("outdent tab") << "\tx|" << false << spaces << 4 << "x";
    QTest::newRow("outdent two spaces") << "  x|" << false << spaces << 4 << "x";
    // The width drops from 10 to 6, which is one tab and two spaces.
    QTest::newRow("outdent tabs mode") << "\t\t  x|" << false << tabs << 4 << "\t  x";
    QTest::newRow("outdent whitespace-only") << "^      \n\tx|" << false << spaces << 4 << "  \nx";
    QTest::newRow("outdent selection") << "^\tx\n  y\n|z" << false << spaces << 4 << "x\ny\nz";
}

void TestSyntaxTextEdit::indentCommands()
{
    QFETCH(QString, before);
    QFETCH(bool, indent);
    QFETCH(int, mode);
    QFETCH(int, tabWidth);
    QFETCH(QString, after);

    SyntaxTextEdit editor;
    editor.setIndentationMode(mode);
    editor.setTabWidth(tabWidth);
    setMarkedText(editor, before);
    if (indent)
        editor.indentSelection();
    else
        editor.outdentSelection();
    QCOMPARE(editor.toPlainText(), after);
    // However many lines were changed, one undo takes the whole command back.
    editor.undo();
    QCOMPARE(editor.toPlainText(), QString(before).remove(QLatin1Char('|')).remove(QLatin1Char('^')));
}

// Lines and columns count from 1 and columns are visual, with a tab 4 wide. The lines of the text
// start at offsets 0, 3 and 6, and the text ends at 10. Values out of range are moved to the
// nearest end.
void TestSyntaxTextEdit::columns_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("position");

    // The text is "ab\n\tx\nlast".
    QTest::newRow("line 0 is the start") << 0 << 5 << 0;
    QTest::newRow("negative line is the start") << -3 << 1 << 0;
    QTest::newRow("past the last line is the end") << 9 << 1 << 10;
    QTest::newRow("column 1 is the line start") << 2 << 1 << 3;
    QTest::newRow("column 0 is the line start") << 2 << 0 << 3;
    // The tab covers columns 1 to 4, so the letter after it is at column 5, offset 4. A column
    // inside the tab, as in the next row, goes to its end and not back to its start.
    QTest::newRow("tab then letter") << 2 << 5 << 4;
    QTest::newRow("inside a tab") << 2 << 3 << 4;
    QTest::newRow("past the line end") << 1 << 40 << 2;
    QTest::newRow("second letter") << 3 << 2 << 7;
}

void TestSyntaxTextEdit::columns()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, position);

    SyntaxTextEdit editor;
    editor.setPlainText("ab\n\tx\nlast");
    editor.moveCursorTo(line, column);
    QCOMPARE(editor.textCursor().position(), position);

    // The reverse direction, as the main window shows columns.
    QCOMPARE(editor.textColumn("\tx", 2), 5);
    QCOMPARE(editor.textColumn("\tx", 0), 0);
    QCOMPARE(editor.textColumn("ab\tc", 3), 4);
    QCOMPARE(editor.textColumn("ab", 10), 2);
}

// The positions name the brace beside the cursor first and its partner second, so searches
// backwards list the larger offset first. No positions means no highlight at all.
void TestSyntaxTextEdit::braceMatching_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<bool>("good");

    // The depth counts braces of all kinds alike: '(' 1, '[' 2, then ')' at offset 4 back to 1 and
    // ')' at 6 to 0. Only the pair that reaches 0 is compared in kind.
    QTest::newRow("inner kinds not compared") << "|( [ ) )" << QList<int> { 0, 6 } << true;
    QTest::newRow("no partner") << "|( [ )" << QList<int> {} << false;
    // A partner of the wrong kind is still marked, but both braces get the error colour.
    QTest::newRow("mismatched kinds") << "|( ]" << QList<int> { 0, 2 } << false;
    QTest::newRow("quoted brace skipped backwards") << "(\")\")|" << QList<int> { 4, 0 } << true;
    QTest::newRow("after cursor wins") << "()|()" << QList<int> { 2, 3 } << true;
    QTest::newRow("before cursor") << "{x}|" << QList<int> { 2, 0 } << true;
    QTest::newRow("unclosed quote hides the rest") << "|( \"x )" << QList<int> {} << false;
    // A quote may run over a line end. It opens at offset 2 and closes at 7, so the brace at 5 is
    // skipped and the one at 9 matches.
    QTest::newRow("quote closed on a later line") << "|( \"x )\n\" )" << QList<int> { 0, 9 } << true;
    QTest::newRow("backwards across lines") << "[\n\n]|" << QList<int> { 3, 0 } << true;
    QTest::newRow("not beside a brace") << "(a|b)" << QList<int> {} << false;
}

void TestSyntaxTextEdit::braceMatching()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, positions);
    QFETCH(bool, good);

    SyntaxTextEdit editor;
    editor.setMatchBraces(true);
    setMarkedText(editor, text);
    const auto selections = editor.extraSelections();
    QCOMPARE(selections.size(), positions.size());
    const auto theme = SyntaxTextEdit::syntaxRepo()->theme(editor.themeName());
    const QColor expected(theme.editorColor(good ? KSyntaxHighlighting::Theme::BracketMatching
                                                 : KSyntaxHighlighting::Theme::MarkError));
    // Each highlight covers exactly one character. For rows without positions this loop does not
    // run, and their value of good plays no part.
    for (int i = 0; i < positions.size(); ++i) {
        QCOMPARE(selections[i].cursor.selectionStart(), positions[i]);
        QCOMPARE(selections[i].cursor.selectionEnd(), positions[i] + 1);
        QCOMPARE(selections[i].format.background().color(), expected);
    }

    // Turning the option off has to remove the highlights at once, without waiting for the cursor
    // to move.
    editor.setMatchBraces(false);
    QVERIFY(editor.extraSelections().isEmpty());
}

void TestSyntaxTextEdit::textSearch()
{
    SyntaxTextEdit editor;
    editor.setPlainText("Cat cat\ncatalog cat");
    QTextCursor start(editor.document());

    // Collects the start of each match until a null cursor comes back. The third argument is true
    // for the first search and false when going on from a match; the loop ends only because such a
    // search moves past the match it starts from.
    auto spans = [&](const Params& params, bool backward, QTextCursor from) {
        QList<int> found;
        QTextCursor c = editor.textSearch(from, params, true, backward, nullptr);
        while (!c.isNull()) {
            found << c.selectionStart();
            c = editor.textSearch(c, params, false, backward, nullptr);
        }
        return found;
    };

    Params plain;
    plain.text = "cat";
    // Offset 8 is "catalog", which matches in part. The search for whole words below leaves it
    // out, and the case-sensitive one leaves out the "Cat" at 0.
    QCOMPARE(spans(plain, false, start), (QList<int> { 0, 4, 8, 16 }));
    QTextCursor end(editor.document());
    end.movePosition(QTextCursor::End);
    QCOMPARE(spans(plain, true, end), (QList<int> { 16, 8, 4, 0 }));

    Params caseSensitive = plain;
    caseSensitive.caseSensitive = true;
    QCOMPARE(spans(caseSensitive, false, start), (QList<int> { 4, 8, 16 }));

    Params whole = plain;
    whole.wholeWord = true;
    QCOMPARE(spans(whole, false, start), (QList<int> { 0, 4, 16 }));

    Params regex;
    regex.regex = true;
    regex.text = "c(a)t\\w*";
    QRegularExpressionMatch match;
    // Starts in the second line, so the match is "catalog" and not one of the earlier words. The
    // match object gives the caller the captured groups.
    QTextCursor c = editor.textSearch(QTextCursor(editor.document()->findBlockByNumber(1)), regex, true, false, &match);
    QCOMPARE(c.selectedText(), QStringLiteral("catalog"));
    QCOMPARE(match.captured(1), QStringLiteral("a"));
    regex.caseSensitive = true;
    regex.text = "C\\w+";
    QCOMPARE(spans(regex, false, start), (QList<int> { 0 }));

    // No wrap-around.
    QVERIFY(editor.textSearch(end, plain, true, false, nullptr).isNull());
    QVERIFY(editor.textSearch(start, plain, true, true, nullptr).isNull());
}

void TestSyntaxTextEdit::liveSearch()
{
    SyntaxTextEdit editor;
    editor.setPlainText("one two one\nnone");
    Params params;
    params.text = "one";
    editor.setLiveSearch(params);
    // The third match is the end of "none", as whole words are not asked for.
    QCOMPARE(editor.extraSelections().size(), 3);

    // Refreshed as the text changes.
    editor.appendPlainText("one");
    QCOMPARE(editor.extraSelections().size(), 4);

    // Brace highlights come first, search highlights after them.
    editor.setMatchBraces(true);
    editor.setPlainText("(one)");
    // The cursor is already at the start after setPlainText(). Going to the line end first makes
    // the next call a real move, which sets off the brace matching.
    editor.moveCursorTo(1, 6);
    editor.moveCursorTo(1, 1);
    const auto selections = editor.extraSelections();
    // Two braces and one search match; index 2 is the match only because the braces come first.
    QCOMPARE(selections.size(), 3);
    QCOMPARE(selections[2].cursor.selectedText(), QStringLiteral("one"));
    editor.setMatchBraces(false);

    // A pattern matching the empty string shows nothing and ends.
    params.regex = true;
    // This pattern matches with no length at each position. The search has to step on from such a
    // match, or it would never finish.
    params.text = "x*";
    editor.setLiveSearch(params);
    QVERIFY(editor.extraSelections().isEmpty());

    params.text = "o";
    editor.setLiveSearch(params);
    QCOMPARE(editor.extraSelections().size(), 1);
    editor.clearLiveSearch();
    QVERIFY(editor.extraSelections().isEmpty());
}

// The indentation is a width with tabs 4 wide, the count is the number of characters. A space and
// a tab are two characters but reach only column 4; after a tab, a space adds one to make 5.
void TestSyntaxTextEdit::leadingIndentation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("indentation");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("space then tab") << " \tx" << 4 << 2;
    QTest::newRow("tab then space") << "\t x" << 5 << 2;
    QTest::newRow("only whitespace") << "  \t" << 4 << 3;
    // A form feed is whitespace but has no width here, so the walk stops before it.
    QTest::newRow("other whitespace ends the walk") << "  \fx" << 2 << 2;
}

void TestSyntaxTextEdit::leadingIndentation()
{
    QFETCH(QString, text);
    QFETCH(int, indentation);
    QFETCH(int, count);

    SyntaxTextEdit editor;
    // Starts at -1, so that the row with the empty text shows that 0 is really written. The last
    // check covers callers that do not want the count.
    int walked = -1;
    QCOMPARE(highlighterOf(editor)->leadingIndentation(text, &walked), indentation);
    QCOMPARE(walked, count);
    QCOMPARE(highlighterOf(editor)->leadingIndentation(text, nullptr), indentation);
}

// A line folds when the next line that counts is indented deeper. Empty lines do not count, lines
// of blanks count with their width, and whole-line comments are passed over.
void TestSyntaxTextEdit::indentationFolding()
{
    SyntaxTextEdit editor;
    editor.setSyntax(indentFoldSyntax());
    editor.setPlainText("top\n"      // 0
                        "\n"         // 1
                        "\n"         // 2
                        "  inner\n"  // 3
                        "    deep\n" // 4
                        "  inner2\n" // 5
                        "\n"         // 6
                        "next\n"     // 7
                        "   \n"      // 8: blank but not empty
                        "x # note\n" // 9: not a whole-line comment
                        "  y\n"      // 10
                        "  # c\n"    // 11: ignored
                        "z");        // 12
    SyntaxHighlighter* h = highlighterOf(editor);
    auto block = [&](int n) { return editor.document()->findBlockByNumber(n); };

    QVERIFY(h->isFoldable(block(0)));
    // Here the fold end is the last line to be hidden. Block 6 is empty and follows the last inner
    // line, so it stays outside the fold and visible.
    QCOMPARE(h->findFoldEnd(block(0)).blockNumber(), 5);
    QVERIFY(h->isFoldable(block(3)));
    QCOMPARE(h->findFoldEnd(block(3)).blockNumber(), 4);
    QVERIFY(!h->isFoldable(block(1)));
    QVERIFY(!h->isFoldable(block(4)));
    QVERIFY(!h->isFoldable(block(5)));
    QVERIFY(h->isFoldable(block(7)));
    // Block 8 holds three spaces, deeper than "next", so it forms a fold of one line. It does not
    // fold itself, since the line after it starts at column 0.
    QCOMPARE(h->findFoldEnd(block(7)).blockNumber(), 8);
    QVERIFY(!h->isFoldable(block(8)));
    QVERIFY(h->isFoldable(block(9)));
    // The comment in block 11 is indented like "y" but ignored, so the fold ends at block 10.
    QCOMPARE(h->findFoldEnd(block(9)).blockNumber(), 10);
    QVERIFY(!h->isFoldable(block(12)));

    // A header belongs to its own fold, while a block that starts no fold contains nothing, not
    // even itself, as block 4 shows below.
    QVERIFY(h->foldContains(block(0), block(0)));
    QVERIFY(h->foldContains(block(0), block(5)));
    QVERIFY(!h->foldContains(block(0), block(6)));
    QVERIFY(!h->foldContains(block(3), block(0)));
    QVERIFY(!h->foldContains(block(4), block(4)));

    h->foldBlock(block(0));
    QCOMPARE(visibility(editor), QStringLiteral("+-----+++++++"));
    QVERIFY(block(0).userState() > 0);
    h->unfoldBlock(block(0));
    QCOMPARE(visibility(editor), QStringLiteral("+++++++++++++"));
    // -1 is what Qt gives for a block without a user state, so unfolding leaves no trace.
    QCOMPARE(block(0).userState(), -1);
}

// Unfolding an outer fold must show its lines again except those that a closed inner fold hides.
// The inner one is closed first here, so that its header is hidden while its state is kept.
void TestSyntaxTextEdit::nestedUnfoldKeepsInnerFold()
{
    SyntaxTextEdit editor;
    editor.setSyntax(indentFoldSyntax());
    SyntaxHighlighter* h = highlighterOf(editor);
    auto block = [&](int n) { return editor.document()->findBlockByNumber(n); };

    editor.setPlainText("a\n  b\n    c\n  d\ne");
    h->foldBlock(block(1));
    h->foldBlock(block(0));
    QCOMPARE(visibility(editor), QStringLiteral("+---+"));
    h->unfoldBlock(block(0));
    QCOMPARE(visibility(editor), QStringLiteral("++-++"));
    QVERIFY(block(1).userState() > 0);

    // Both folds end on the same line.
    editor.setPlainText("a\n  b\n    c\nd");
    h->foldBlock(block(1));
    h->foldBlock(block(0));
    QCOMPARE(visibility(editor), QStringLiteral("+--+"));
    h->unfoldBlock(block(0));
    QCOMPARE(visibility(editor), QStringLiteral("++-+"));
}

void TestSyntaxTextEdit::foldCommands()
{
    SyntaxTextEdit editor;
    editor.setShowFolding(true);
    editor.setSyntax(indentFoldSyntax());
    editor.setPlainText("a\n  b\n    c\n  d\ne\nf\n  g");
    auto block = [&](int n) { return editor.document()->findBlockByNumber(n); };

    // Inside no fold: nothing happens.
    editor.moveCursorTo(5, 1);
    editor.foldCurrentLine();
    QCOMPARE(visibility(editor), QStringLiteral("+++++++"));

    // Folding the fold around the cursor puts the cursor on its header.
    editor.moveCursorTo(3, 3);
    editor.foldCurrentLine();
    QCOMPARE(visibility(editor), QStringLiteral("++-++++"));
    QCOMPARE(editor.textCursor().blockNumber(), 1);
    QCOMPARE(editor.textCursor().positionInBlock(), 0);
    // On a folded header it does nothing.
    editor.foldCurrentLine();
    QCOMPARE(visibility(editor), QStringLiteral("++-++++"));

    editor.unfoldCurrentLine();
    QCOMPARE(visibility(editor), QStringLiteral("+++++++"));
    QCOMPARE(block(1).userState(), -1);

    // foldAll: the cursor goes to the nearest visible line above.
    editor.moveCursorTo(4, 3);
    editor.foldAll();
    QCOMPARE(visibility(editor), QStringLiteral("+---++-"));
    // The header in block 1 is hidden inside the fold of block 0 and still gets marked as folded
    // itself.
    QVERIFY(block(0).userState() > 0 && block(1).userState() > 0 && block(5).userState() > 0);
    QCOMPARE(editor.textCursor().position(), 0);

    editor.unfoldAll();
    QCOMPARE(visibility(editor), QStringLiteral("+++++++"));
    editor.moveCursorTo(6, 1);
    editor.foldAll();
    QCOMPARE(editor.textCursor().position(), block(5).position());
    editor.unfoldAll();
    QVERIFY(block(1).userState() <= 0);
}

// Putting the cursor on a hidden line opens each fold that hides it, here the inner and the outer
// one. A cursor on a folded header opens nothing.
void TestSyntaxTextEdit::cursorRevealsFold()
{
    SyntaxTextEdit editor;
    editor.setSyntax(indentFoldSyntax());
    editor.setPlainText("a\n  b\n    c\n  d\ne");
    SyntaxHighlighter* h = highlighterOf(editor);
    auto block = [&](int n) { return editor.document()->findBlockByNumber(n); };

    h->foldBlock(block(1));
    h->foldBlock(block(0));
    editor.moveCursorTo(3, 1);
    QCOMPARE(visibility(editor), QStringLiteral("+++++"));
    QVERIFY(block(0).userState() <= 0);
    QVERIFY(block(1).userState() <= 0);

    // A fold made stale by an edit is opened when the cursor comes by.
    h->foldBlock(block(1));
    editor.moveCursorTo(2, 1);
    QCOMPARE(block(1).userState(), 1);
    // A separate cursor does the edit, so the editor's own cursor stays on the header. Now "c"
    // starts at column 0 and block 1 is no fold by indentation, so the hidden line has to be found
    // through the state that was stored.
    QTextCursor(block(2)).insertText("x");
    editor.moveCursorTo(3, 1);
    QCOMPARE(visibility(editor), QStringLiteral("+++++"));
    QVERIFY(block(1).userState() <= 0);
}

void TestSyntaxTextEdit::marginClicks()
{
    SyntaxTextEdit editor;
    editor.setSyntax(indentFoldSyntax());
    editor.setShowFolding(true);
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setPlainText("a\n  b\n  c\nd");
    SyntaxTextEdit::LineMargin* margin = marginOf(editor);
    QVERIFY(margin);
    QCOMPARE(margin->width(), editor.lineMarginWidth());
    QCOMPARE(margin->sizeHint().width(), editor.lineMarginWidth());

    // With folding alone, a click anywhere in the margin toggles.
    editor.moveCursorTo(3, 2);
    click(margin, Qt::LeftButton, QPoint(1, marginY(editor, 0)));
    QCOMPARE(visibility(editor), QStringLiteral("+--+"));
    QCOMPARE(editor.textCursor().position(), 0);
    click(margin, Qt::LeftButton, QPoint(1, marginY(editor, 0)));
    QCOMPARE(visibility(editor), QStringLiteral("++++"));
    // Lines that cannot fold ignore the click; so does the right button.
    click(margin, Qt::LeftButton, QPoint(1, marginY(editor, 3)));
    click(margin, Qt::RightButton, QPoint(1, marginY(editor, 0)));
    QCOMPARE(visibility(editor), QStringLiteral("++++"));

    // With line numbers too, left of the marker column selects the line.
    editor.setShowLineNumbers(true);
    QCOMPARE(margin->width(), editor.lineMarginWidth());
    click(margin, Qt::LeftButton, QPoint(1, marginY(editor, 1)));
    QCOMPARE(visibility(editor), QStringLiteral("++++"));
    // The selection includes the line break, which selectedText() gives as a paragraph separator
    // and not as '\n'.
    QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("  b") + QChar(QChar::ParagraphSeparator));
    // The fold markers are at the right edge of the margin, so two pixels in from there still
    // toggles.
    click(margin, Qt::LeftButton, QPoint(margin->width() - 2, marginY(editor, 0)));
    QCOMPARE(visibility(editor), QStringLiteral("+--+"));

    // Hovering and leaving repaint without changing anything else.
    sendMouse(margin, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(margin->width() - 2, marginY(editor, 0)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(margin, &leave);
    QCOMPARE(visibility(editor), QStringLiteral("+--+"));
}

void TestSyntaxTextEdit::marginDragSelectsLines()
{
    SyntaxTextEdit editor;
    editor.setShowLineNumbers(true);
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setPlainText("l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8");
    SyntaxTextEdit::LineMargin* margin = marginOf(editor);

    // Presses at one line, moves with the button held and releases at the other. Paragraph
    // separators become '\n' so that the result reads like the text.
    auto drag = [&](int from, int to) {
        sendMouse(margin, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(1, marginY(editor, from)));
        sendMouse(margin, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(1, marginY(editor, to)));
        sendMouse(margin, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(1, marginY(editor, to)));
        return editor.textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    };
    // The line where the drag began stays selected in either direction: blocks 2 to 4 going up, 4
    // to 6 going down.
    QCOMPARE(drag(4, 2), QStringLiteral("l3\nl4\nl5\n"));
    QCOMPARE(drag(4, 6), QStringLiteral("l5\nl6\nl7\n"));
}

void TestSyntaxTextEdit::marginWidth()
{
    SyntaxTextEdit editor;
    editor.setShowLineNumbers(true);
    // Eight line breaks make nine lines, the last count with one digit. Appending an empty
    // paragraph makes ten.
    editor.setPlainText(QString(8, QLatin1Char('\n')));
    const int nine = editor.lineMarginWidth();
    editor.appendPlainText(QString());
    QCOMPARE(editor.blockCount(), 10);
    const int ten = editor.lineMarginWidth();
    const QFontMetricsF fm(editor.font());
    // The difference between three and two digits is the step from one digit to the next, free of
    // the side bearings in a single measurement. One pixel of slack covers rounding to whole
    // pixels.
    const qreal digit = fm.boundingRect("000").width() - fm.boundingRect("00").width();
    QVERIFY2(qAbs(ten - nine - digit) <= 1.0, qPrintable(QString("%1 %2 %3").arg(nine).arg(ten).arg(digit)));

    editor.setShowLineNumbers(false);
    editor.setShowFolding(true);
    const int foldingOnly = editor.lineMarginWidth();
    editor.setShowLineNumbers(true);
    // The two parts together are two pixels narrower than their separate widths added up.
    QCOMPARE(editor.lineMarginWidth(), ten + foldingOnly - 2);
}

void TestSyntaxTextEdit::zoomAndWheel()
{
    SyntaxTextEdit editor;
    QFont font = editor.font();
    font.setPointSize(11);
    editor.setDefaultFont(font);
    editor.setShowFolding(true);
    const int margin = editor.lineMarginWidth();

    editor.zoomIn();
    editor.zoomIn();
    QCOMPARE(editor.font().pointSize(), 13);
    // Zooming must not touch the default font, since zoomReset() goes back to it.
    QCOMPARE(editor.defaultFont().pointSize(), 11);
    QVERIFY(editor.lineMarginWidth() >= margin);
    editor.zoomReset();
    QCOMPARE(editor.font().pointSize(), 11);
    QCOMPARE(editor.lineMarginWidth(), margin);

    // Builds a wheel event with an angle delta and sends it to the viewport, where a scroll area
    // gets its wheel events. A delta of 120 is one notch of a common mouse wheel.
    auto wheel = [&](QPoint delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent e(QPointF(5, 5), editor.mapToGlobal(QPoint(5, 5)), QPoint(), delta, Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(editor.viewport(), &e);
    };
    wheel(QPoint(0, 120), Qt::ControlModifier);
    QCOMPARE(editor.font().pointSize(), 12);
    wheel(QPoint(0, -120), Qt::ControlModifier);
    wheel(QPoint(0, -120), Qt::ControlModifier);
    // One notch up made it 12, and two down give 10.
    QCOMPARE(editor.font().pointSize(), 10);

    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QString::number(i);
    editor.setPlainText(lines.join('\n'));
    editor.setWordWrap(false);
    editor.resize(100, 100);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const int h = editor.horizontalScrollBar()->value();
    const int v = editor.verticalScrollBar()->value();
    // A sideways turn with Ctrl must neither zoom nor scroll.
    wheel(QPoint(120, 0), Qt::ControlModifier);
    QCOMPARE(editor.font().pointSize(), 10);
    QCOMPARE(editor.horizontalScrollBar()->value(), h);
    QCOMPARE(editor.verticalScrollBar()->value(), v);
    wheel(QPoint(0, -120), Qt::NoModifier);
    QVERIFY(editor.verticalScrollBar()->value() > v);
    QCOMPARE(editor.font().pointSize(), 10);
}

// Prints a zoomed document to a file and checks two things: that a PDF came out, and that the
// editor looks as it did before. It is given settings that printing would want to change.
void TestSyntaxTextEdit::printToPdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("out.pdf");

    SyntaxTextEdit editor;
    QFont font = editor.font();
    font.setPointSize(10);
    editor.setDefaultFont(font);
    editor.zoomIn();
    editor.setShowWhitespace(true);
    const QString theme = editor.themeName();
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QString("line %1 with\ttabs and a rather long tail that needs wrapping on paper %1").arg(i);
    editor.setPlainText(lines.join('\n'));

    // The PDF format needs no printer on the machine. The file is read straight after the call, so
    // printing must be finished when printDocument() returns.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    editor.printDocument(&printer);

    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray data = pdf.readAll();
    QVERIFY(data.startsWith("%PDF"));
    QVERIFY(data.size() > 1000);

    // Everything that printing switched is back.
    QCOMPARE(editor.font().pointSize(), 11);
    QCOMPARE(editor.themeName(), theme);
    QVERIFY(editor.showWhitespace());
    QVERIFY(!editor.wordWrap());
}

QTEST_MAIN(TestSyntaxTextEdit)
#include "tst_syntaxtextedit.moc"
