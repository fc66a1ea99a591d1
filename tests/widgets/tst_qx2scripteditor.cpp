/*
 * Checks how QX2ScriptEditor sets itself up in its script, notes and plain modes, and how the two
 * syntax definitions colour and fold text. A typical test builds an editor, sets a text, calls
 * settle() so that queued highlighting is done, and then reads formats or block visibility
 * straight from the document. Colours are compared with the theme that the editor names, looked up
 * in the repository shared through SyntaxTextEdit, so no colour is written down here. Positions in
 * the tables are zero-based offsets into the whole text, line breaks included.
 */
#include "linemargin.h"
#include "qx2scripteditor.h"
#include "syntaxhighlighter.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/Theme>

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

using KSyntaxHighlighting::Theme;

namespace {

// Style -1 stands for text that the definition leaves unformatted.
constexpr int Plain = -1;
// The marks are negative so that they can share an int column with Theme::TextStyle values, which
// start at 0. hasStyle() must test for them before it casts to that enum.
constexpr int WhitespaceMark = -2;
constexpr int AlertMark = -3;

// Must run between changing a text and reading its formats. One re-highlighted line can queue the
// next, so a change may need several rounds to travel down the document.
void settle()
{
    // The library re-highlights following lines from the event loop.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// Finds the format that the highlighter laid over one character. Ranges count from the start of
// their block and exclude their end: position 42 in NotesSample lies in the block starting at 36,
// so the ranges are searched for offset 6. Where no range covers the character, an empty format
// comes back, which hasStyle() accepts as Plain.
QTextCharFormat formatAt(const QTextDocument* document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const int inBlock = position - block.position();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (inBlock >= range.start && inBlock < range.start + range.length)
            return range.format;
    }
    return QTextCharFormat();
}

// Compares only the properties that tell the styles apart. For a theme style the colour, bold and
// italic must all agree, so a bold keyword does not pass for a normal-weight style of the same
// colour.
bool hasStyle(const QTextCharFormat& format, const Theme& theme, int style)
{
    if (style == WhitespaceMark)
        return format.foreground().color() == QColor(theme.editorColor(Theme::TabMarker))
            && !format.hasProperty(QTextFormat::FontWeight);
    if (style == AlertMark)
        return format.fontWeight() == QFont::Bold && format.hasProperty(QTextFormat::BackgroundBrush);
    // Unformatted text may have no colour at all or the theme's normal text colour; both count, as
    // long as it is not bold.
    if (style == Plain) {
        return (!format.hasProperty(QTextFormat::ForegroundBrush)
                   || format.foreground().color() == QColor(theme.textColor(Theme::Normal)))
            && format.fontWeight() != QFont::Bold;
    }
    const auto s = Theme::TextStyle(style);
    return format.foreground().color() == QColor(theme.textColor(s))
        && (format.fontWeight() == QFont::Bold) == theme.isBold(s) && format.fontItalic() == theme.isItalic(s);
}

// Gives one character for each block, '+' for shown and '-' for hidden, so a whole fold state
// compares as one string.
QString visibility(const QPlainTextEdit& editor)
{
    QString result;
    for (QTextBlock b = editor.document()->firstBlock(); b.isValid(); b = b.next())
        result += b.isVisible() ? QLatin1Char('+') : QLatin1Char('-');
    return result;
}

// Looks the highlighter up by its library base class among the document's children. The cast down
// is unchecked and holds only while the editor installs the project's own SyntaxHighlighter.
SyntaxHighlighter* highlighterOf(QPlainTextEdit& editor)
{
    return static_cast<SyntaxHighlighter*>(
        editor.document()->findChild<KSyntaxHighlighting::SyntaxHighlighter*>());
}

// Searches direct children only and gives nullptr when there is no margin, so callers verify the
// result before using it.
SyntaxTextEdit::LineMargin* marginOf(SyntaxTextEdit& editor)
{
    for (QObject* child : editor.children()) {
        if (auto* margin = dynamic_cast<SyntaxTextEdit::LineMargin*>(child))
            return margin;
    }
    return nullptr;
}

// The numbers on the right are the offsets at which the lines start, and the table in
// notesHighlighting_data() counts from them. For example 36 + 6 = 42 is the 'l' of "#loop".
// Changing the length of a line shifts the positions of all lines after it.
const char* const NotesSample = "[CLUE]\n"                   // 0
                                "Find goto level here\n"     // 7
                                "  [COM]\n"                  // 28
                                "goto #loop ; level 3\n"     // 36
                                "[CLUE] x\n"                 // 57
                                "level\n"                    // 66
                                " text [com] level";         // 72

} // namespace

class TestQX2ScriptEditor : public QObject {
    Q_OBJECT

private slots:
    void modes_data();
    void modes();
    void searchPathAddedOnce();
    void documentState();

    void scriptHighlighting_data();
    void scriptHighlighting();
    void notesHighlighting_data();
    void notesHighlighting();
    void notesFollowHeaderEdits();
    void notesFolding();
    void notesMarginToggles();
    void plainHasNoFolds();
};

// Script mode has line numbers and the current line but no folding; the other two modes have it
// the other way round. An empty syntax name stands for no definition.
void TestQX2ScriptEditor::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<bool>("lineNumbers");
    QTest::addColumn<bool>("currentLine");
    QTest::addColumn<bool>("folding");

    QTest::newRow("script") << int(QX2ScriptEditor::ModeScript) << "QX2 Game Script" << true << true << false;
    QTest::newRow("notes") << int(QX2ScriptEditor::ModeNotes) << "QX2 Game Notes" << false << false << true;
    QTest::newRow("plain") << int(QX2ScriptEditor::ModePlain) << "" << false << false << true;
}

void TestQX2ScriptEditor::modes()
{
    QFETCH(int, mode);
    QFETCH(QString, syntax);
    QFETCH(bool, lineNumbers);
    QFETCH(bool, currentLine);
    QFETCH(bool, folding);

    // The message comes while the constructor runs, so it has to be announced before the editor
    // exists. The wording must match to the letter, and QTest also fails the test if the message
    // does not come.
    if (syntax.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, "Warning: Could not find syntax defintion for \"\"");
    QX2ScriptEditor editor(QX2ScriptEditor::Mode(mode), nullptr);
    QCOMPARE(editor.syntaxName(), syntax);
    QCOMPARE(editor.showLineNumbers(), lineNumbers);
    QCOMPARE(editor.highlightCurrentLine(), currentLine);
    QCOMPARE(editor.showFolding(), folding);
    QVERIFY(!editor.autoIndent() && !editor.matchBraces() && !editor.showIndentGuides());
    QVERIFY(!editor.showLongLineEdge() && !editor.externalUndoRedo() && !editor.wordWrap());
    QVERIFY(editor.filename.isEmpty());

    // QFont::family() gives the family that was asked for, so this holds on machines without that
    // font too.
    QCOMPARE(editor.font().family(), QStringLiteral("Menlo"));
    QCOMPARE(editor.font().pointSize(), 12);
    QVERIFY(editor.font().fixedPitch());
    // Zooming changes the font in use but must leave the default font alone, as that is the size
    // to return to.
    editor.zoomIn();
    QCOMPARE(editor.defaultFont().pointSize(), 12);
    // The tab fills columns 0 to 3 and the letter takes one more, which gives 5 and so fixes the
    // tab width at 4.
    QCOMPARE(editor.textColumn("\tx", 2), 5);
}

// The repository is shared by the editors, so three constructions must still leave one entry for
// the resource folder. The library looks for definitions in the "syntax" folder below a search
// path, hence the longer names of the two files.
void TestQX2ScriptEditor::searchPathAddedOnce()
{
    QX2ScriptEditor first(QX2ScriptEditor::ModeScript, nullptr);
    QX2ScriptEditor second(QX2ScriptEditor::ModeNotes, nullptr);
    QX2ScriptEditor third(QX2ScriptEditor::ModeScript, nullptr);
    const auto paths = SyntaxTextEdit::syntaxRepo()->customSearchPaths();
    QCOMPARE(paths.count(QStringLiteral(":/qx2-syntax")), 1);
    QVERIFY(QFile::exists(":/qx2-syntax/syntax/qx2game.xml"));
    QVERIFY(QFile::exists(":/qx2-syntax/syntax/qx2notes.xml"));
}

void TestQX2ScriptEditor::documentState()
{
    QX2ScriptEditor editor(QX2ScriptEditor::ModeScript, nullptr);
    QSignalSpy modification(&editor, &QPlainTextEdit::modificationChanged);
    QVERIFY(!editor.canUndo() && !editor.canRedo() && !editor.isModified());
    QTest::keyClicks(&editor, "map");
    QVERIFY(editor.canUndo() && editor.isModified());
    // Letters typed in a row merge into one undo step, so a single undo removes "map" and brings
    // back the unmodified state.
    editor.undo();
    QVERIFY(editor.canRedo() && !editor.isModified());
    editor.redo();
    QVERIFY(editor.isModified());
    // Marks the present text as the saved one without dropping the undo history, which canUndo()
    // confirms below.
    editor.setClean();
    QVERIFY(!editor.isModified());
    QVERIFY(editor.canUndo());
    QCOMPARE(modification.last().first().toBool(), false);
}

// Each row names one character of a text and the style it must have. Most positions lie inside a
// word rather than at its start, so the style has to cover the word: in "goto #start" offset 7 is
// the 't' after "#s".
void TestQX2ScriptEditor::scriptHighlighting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("style");

    QTest::newRow("directive") << "goto #start" << 0 << int(Theme::Keyword);
    QTest::newRow("directive in capitals") << "GOTO #start" << 2 << int(Theme::Keyword);
    QTest::newRow("directive in mixed case") << "GoTo #start" << 3 << int(Theme::Keyword);
    QTest::newRow("label") << "goto #start" << 7 << int(Theme::Preprocessor);
    QTest::newRow("space between") << "goto #start" << 4 << WhitespaceMark;
    QTest::newRow("variable") << "level 3" << 1 << int(Theme::DataType);
    QTest::newRow("number") << "level 42" << 6 << int(Theme::DecVal);
    QTest::newRow("constant") << "do male" << 4 << int(Theme::Others);
    QTest::newRow("unused word") << "bonus" << 0 << int(Theme::Error);
    QTest::newRow("semicolon comment") << "map x ; a note" << 10 << int(Theme::Comment);
    QTest::newRow("slash comment") << "// map" << 4 << int(Theme::Comment);
    // An alert word stands out inside a comment, while the directive in the next row stays
    // comment-coloured.
    QTest::newRow("alert word in comment") << "; TODO later" << 3 << AlertMark;
    QTest::newRow("keyword in comment") << "; goto" << 3 << int(Theme::Comment);
    QTest::newRow("string") << "map \"Score %5d pts\"" << 6 << int(Theme::String);
    QTest::newRow("placeholder") << "map \"Score %5d pts\"" << 12 << int(Theme::Char);
    QTest::newRow("string ends at quote") << "map \"x\" level" << 9 << int(Theme::DataType);
    // Offset 7 is the 'l' after the line break, so an unclosed quote must not carry its string
    // into the next line.
    QTest::newRow("string ends at line end") << "map \"x\nlevel" << 7 << int(Theme::DataType);
    QTest::newRow("word is not a keyword prefix") << "gotox" << 0 << Plain;
    QTest::newRow("other word") << "foo" << 1 << Plain;
}

void TestQX2ScriptEditor::scriptHighlighting()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, style);

    QX2ScriptEditor editor(QX2ScriptEditor::ModeScript, nullptr);
    editor.setPlainText(text);
    settle();
    const Theme theme = SyntaxTextEdit::syntaxRepo()->theme(editor.themeName());
    QVERIFY(hasStyle(formatAt(editor.document(), position), theme, style));
}

// Rows point into NotesSample. The same words appear in clue and script sections, so the style
// shows which section the highlighter believes it is in.
void TestQX2ScriptEditor::notesHighlighting_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("style");

    QTest::newRow("clue header") << 2 << int(Theme::Keyword);
    QTest::newRow("keyword in a clue section") << 12 << Plain;
    QTest::newRow("variable in a clue section") << 17 << Plain;
    QTest::newRow("indented script header") << 31 << int(Theme::Keyword);
    QTest::newRow("script directive") << 37 << int(Theme::Keyword);
    QTest::newRow("script label") << 42 << int(Theme::Preprocessor);
    QTest::newRow("script comment") << 50 << int(Theme::Comment);
    QTest::newRow("header with text after it") << 58 << int(Theme::Keyword);
    QTest::newRow("back to plain") << 67 << Plain;
    // Offset 79 is the 'c' of "[com]" behind other text. A header counts only when nothing but
    // blanks stands before it, so neither it nor the "level" after it changes the section.
    QTest::newRow("header inside a line") << 79 << Plain;
    QTest::newRow("after a header inside a line") << 85 << Plain;
}

void TestQX2ScriptEditor::notesHighlighting()
{
    QFETCH(int, position);
    QFETCH(int, style);

    QX2ScriptEditor editor(QX2ScriptEditor::ModeNotes, nullptr);
    editor.setPlainText(NotesSample);
    settle();
    const Theme theme = SyntaxTextEdit::syntaxRepo()->theme(editor.themeName());
    QVERIFY(hasStyle(formatAt(editor.document(), position), theme, style));
}

// Editing one line must recolour lines that were not touched, down to the next header and no
// further.
void TestQX2ScriptEditor::notesFollowHeaderEdits()
{
    QX2ScriptEditor editor(QX2ScriptEditor::ModeNotes, nullptr);
    editor.setPlainText("[CLUE]\nlevel\nlevel\n[CLUE]\nlevel");
    settle();
    const Theme theme = SyntaxTextEdit::syntaxRepo()->theme(editor.themeName());
    QVERIFY(hasStyle(formatAt(editor.document(), 13), theme, Plain));

    // Turning the first header into a script header recolours its whole section.
    QTextCursor c(editor.document());
    // Selects the six characters of "[CLUE]", so that insertText() replaces them.
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 6);
    c.insertText("[Com]");
    settle();
    // The new header is one character shorter, which moves the offsets down by one: the two script
    // lines now start at 6 and 12, and the line under the second "[CLUE]" at 25.
    QVERIFY(hasStyle(formatAt(editor.document(), 6), theme, int(Theme::DataType)));
    QVERIFY(hasStyle(formatAt(editor.document(), 12), theme, int(Theme::DataType)));
    QVERIFY(hasStyle(formatAt(editor.document(), 25), theme, Plain));
}

void TestQX2ScriptEditor::notesFolding()
{
    QX2ScriptEditor editor(QX2ScriptEditor::ModeNotes, nullptr);
    editor.setPlainText("[CLUE]\na\n[CLUE]\n[com]\nb\nc");
    settle();
    SyntaxHighlighter* h = highlighterOf(editor);
    auto block = [&](int n) { return editor.document()->findBlockByNumber(n); };

    QVERIFY(h->isFoldable(block(0)));
    QVERIFY(!h->isFoldable(block(1)));
    // The fold end of a notes section is the next header, although that line stays visible when
    // the section is folded. foldContains() counts it in as well, as block 2 below shows.
    QCOMPARE(h->findFoldEnd(block(0)).blockNumber(), 2);
    QCOMPARE(h->findFoldEnd(block(2)).blockNumber(), 3);
    // The last section has no header after it. An invalid block stands for a fold that runs to the
    // end of the document.
    QVERIFY(!h->findFoldEnd(block(3)).isValid());
    QVERIFY(h->foldContains(block(3), block(5)));
    QVERIFY(h->foldContains(block(0), block(2)));
    QVERIFY(!h->foldContains(block(0), block(3)));

    // The next header ends a section and stays visible.
    h->foldBlock(block(0));
    QCOMPARE(visibility(editor), QStringLiteral("+-++++"));
    // Two headers in a row: nothing to hide.
    h->foldBlock(block(2));
    QCOMPARE(visibility(editor), QStringLiteral("+-++++"));
    // The last section runs to the end of the document.
    h->foldBlock(block(3));
    QCOMPARE(visibility(editor), QStringLiteral("+-++--"));
    h->unfoldBlock(block(3));
    QCOMPARE(visibility(editor), QStringLiteral("+-++++"));

    editor.unfoldAll();
    // Lines are counted from 1 here, so this is block 5, the "c". Folding hides it, and the cursor
    // moves up to the header in block 3.
    editor.moveCursorTo(6, 1);
    editor.foldAll();
    QCOMPARE(visibility(editor), QStringLiteral("+-++--"));
    QCOMPARE(editor.textCursor().blockNumber(), 3);
    editor.unfoldAll();
    QCOMPARE(visibility(editor), QStringLiteral("++++++"));
}

// The editor is shown and exposed first, because the press positions come from the laid-out text.
// Notes mode has no line numbers, so a press at the left edge already toggles a fold.
void TestQX2ScriptEditor::notesMarginToggles()
{
    QX2ScriptEditor editor(QX2ScriptEditor::ModeNotes, nullptr);
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setPlainText("[CLUE]\nfirst\nsecond\n[CLUE]\nthird");
    settle();
    SyntaxTextEdit::LineMargin* margin = marginOf(editor);
    QVERIFY(margin);
    QVERIFY(margin->width() > 0);

    // Takes the height from the line's cursor rectangle and sends a left press directly to the
    // margin. No release follows: the press alone does the toggling.
    auto press = [&](int blockNumber) {
        const QTextBlock block = editor.document()->findBlockByNumber(blockNumber);
        const QPoint at(1, editor.cursorRect(QTextCursor(block)).center().y());
        QMouseEvent e(QEvent::MouseButtonPress, at, margin->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(margin, &e);
    };
    press(3);
    QCOMPARE(visibility(editor), QStringLiteral("++++-"));
    // The fold at block 3 was closed before and must stay closed while the one at block 0 opens
    // and closes.
    press(0);
    QCOMPARE(visibility(editor), QStringLiteral("+--+-"));
    press(0);
    QCOMPARE(visibility(editor), QStringLiteral("++++-"));
}

// Plain mode shows the folding margin, yet neither headers nor indentation may give it something
// to fold, and foldAll() must leave the four lines visible.
void TestQX2ScriptEditor::plainHasNoFolds()
{
    QTest::ignoreMessage(QtDebugMsg, "Warning: Could not find syntax defintion for \"\"");
    QX2ScriptEditor editor(QX2ScriptEditor::ModePlain, nullptr);
    editor.setPlainText("[CLUE]\n  indented\n[CLUE]\ngoto");
    settle();
    QVERIFY(editor.lineMarginWidth() > 0);
    SyntaxHighlighter* h = highlighterOf(editor);
    for (QTextBlock b = editor.document()->firstBlock(); b.isValid(); b = b.next()) {
        QVERIFY(!h->isFoldable(b));
        // The format ranges present must carry no font weight, so no header or directive is styled
        // here.
        for (const QTextLayout::FormatRange& range : b.layout()->formats())
            QVERIFY(!range.format.hasProperty(QTextFormat::FontWeight));
    }
    editor.foldAll();
    QCOMPARE(visibility(editor), QStringLiteral("++++"));
}

QTEST_MAIN(TestQX2ScriptEditor)
#include "tst_qx2scripteditor.moc"
