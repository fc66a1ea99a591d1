/*
 * Drives a text edit with a maximum length through the ways text can get in: keys, paste, input
 * method, setPlainText(), insertPlainText() and undo. A paste or commit that does not fit is
 * refused whole, while text set by the program is cut to the maximum. Many tests start from
 * fillEight(), which leaves room for two more characters. A line break counts as one character.
 */
#include "lltextedit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

class TestLLTextEdit : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void typing_data();
    void typing();
    void fullFieldSwallowsReturn();
    void paste_data();
    void paste();
    void refusedPasteLeavesUndoIntact();
    void inputMethodCommit();
    void programValuesAreCut_data();
    void programValuesAreCut();
    void programInsertionIsCut();
    void lowerMaximumCannotBeUndoneAround();
    void sizeHintIsFourLines();
};

namespace {

// Eight characters in a field of ten, the cursor at the end.
void fillEight(LLTextEdit& edit)
{
    edit.setMaxLength(10);
    edit.setPlainText("abcdefgh");
    // setPlainText() leaves the cursor at the start, so without this keys would go in before the
    // "a".
    edit.moveCursor(QTextCursor::End);
}

// Selects from "from" up to but not including "to": 6 and 8 in "abcdefgh" select "gh".
void select(LLTextEdit& edit, int from, int to)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

}

void TestLLTextEdit::defaults()
{
    LLTextEdit edit;
    QCOMPARE(edit.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The default maximum is 32767 characters, so the two added below are cut off.
    const QString longest(32767, QLatin1Char('x'));
    edit.setPlainText(longest + "yz");
    QCOMPARE(edit.toPlainText(), longest);
}

void TestLLTextEdit::typing_data()
{
    // A selectFrom of -1 means no selection; otherwise the text from there to position 8 is
    // selected. Replacing "gh" leaves six characters, so all four of "xyzw" fit. In overwrite mode
    // "ij" fills the field, then X and Y replace "a" and "b" without making it longer.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<QString>("expected");
    QTest::newRow("up to the limit") << "ij" << false << -1 << "abcdefghij";
    QTest::newRow("eleventh refused") << "ijk" << false << -1 << "abcdefghij";
    QTest::newRow("over a selection") << "xyzw" << false << 6 << "abcdefxyzw";
    QTest::newRow("overwrite at the limit") << "ijXY" << true << -1 << "XYcdefghij";
}

void TestLLTextEdit::typing()
{
    QFETCH(QString, keys);
    QFETCH(bool, overwrite);
    QFETCH(int, selectFrom);
    QFETCH(QString, expected);

    LLTextEdit edit;
    fillEight(edit);
    if (selectFrom >= 0)
        select(edit, selectFrom, 8);
    if (overwrite) {
        // Type the first two at the end, then go back and type over.
        QTest::keyClicks(&edit, keys.left(2));
        edit.setOverwriteMode(true);
        edit.moveCursor(QTextCursor::Start);
        keys = keys.mid(2);
    }
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.toPlainText(), expected);
}

void TestLLTextEdit::fullFieldSwallowsReturn()
{
    QWidget parent;
    LLTextEdit edit(&parent);
    fillEight(edit);
    // The line break is the ninth character and the "i" below the tenth, which fills the field.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.toPlainText(), QString("abcdefgh\n"));
    QTest::keyClicks(&edit, "i");

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // A new event starts out accepted. Clearing the flag means the check below passes only if the
    // edit itself accepts the key. An ignored key press would be passed on to the parent widget.
    press.ignore();
    QApplication::sendEvent(&edit, &press);
    QVERIFY(press.isAccepted());
    QCOMPARE(edit.toPlainText(), QString("abcdefgh\ni"));
}

void TestLLTextEdit::paste_data()
{
    // A paste is taken whole or not at all: 8 + 3 is 11, so "ijk" adds nothing rather than "ij". A
    // selection makes room first: 8 - 2 + 4 is 10 and fits, 8 - 2 + 5 is 11 and leaves even the
    // selected text in place.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << "ij" << -1 << "abcdefghij";
    QTest::newRow("one too many") << "ijk" << -1 << "abcdefgh";
    QTest::newRow("five") << "12345" << -1 << "abcdefgh";
    QTest::newRow("over a selection, fits") << "1234" << 6 << "abcdef1234";
    QTest::newRow("over a selection, too long") << "12345" << 6 << "abcdefgh";
    QTest::newRow("lines count") << "i\nj" << -1 << "abcdefgh";
}

void TestLLTextEdit::paste()
{
    QFETCH(QString, pasted);
    QFETCH(int, selectFrom);
    QFETCH(QString, expected);

    LLTextEdit edit;
    fillEight(edit);
    if (selectFrom >= 0)
        select(edit, selectFrom, 8);
    QApplication::clipboard()->setText(pasted);
    edit.paste();
    QCOMPARE(edit.toPlainText(), expected);
}

void TestLLTextEdit::refusedPasteLeavesUndoIntact()
{
    LLTextEdit edit;
    fillEight(edit);
    QTest::keyClicks(&edit, "ij");
    // Replacing two of ten characters by three would give 11, so the paste must be refused.
    select(edit, 2, 4);
    QApplication::clipboard()->setText("123");

    // Counts edits to the document, so an insertion that was made and then taken back would be
    // noticed even though the text ends up the same.
    QSignalSpy changes(edit.document(), &QTextDocument::contentsChange);
    edit.paste();
    QCOMPARE(changes.count(), 0);
    QCOMPARE(edit.toPlainText(), QString("abcdefghij"));
    QCOMPARE(edit.textCursor().selectedText(), QString("cd"));

    // The two typed letters form one undo step, and setPlainText() left none before it. A trace of
    // the refused paste would appear here as an extra step.
    edit.undo();
    QCOMPARE(edit.toPlainText(), QString("abcdefgh"));
    QVERIFY(!edit.document()->isUndoAvailable());
    edit.redo();
    QCOMPARE(edit.toPlainText(), QString("abcdefghij"));
}

void TestLLTextEdit::inputMethodCommit()
{
    LLTextEdit edit;
    fillEight(edit);
    // Commit strings arrive as their own kind of event and not as key presses, so the limit has to
    // hold on this path too.
    QInputMethodEvent fits;
    fits.setCommitString("ij");
    QApplication::sendEvent(&edit, &fits);
    QCOMPARE(edit.toPlainText(), QString("abcdefghij"));

    QInputMethodEvent tooLong;
    tooLong.setCommitString("k");
    QApplication::sendEvent(&edit, &tooLong);
    QCOMPARE(edit.toPlainText(), QString("abcdefghij"));
}

void TestLLTextEdit::programValuesAreCut_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("into an empty field") << "" << "0123456789ABC" << "0123456789";
    QTest::newRow("replacing a text") << "old" << "0123456789ABC" << "0123456789";
    QTest::newRow("exactly the maximum") << "old" << "0123456789" << "0123456789";
    // The first ten characters are 2 + 1 + 2 + 1 + 4, so the cut falls just before the third line
    // break.
    QTest::newRow("with lines") << "" << "01\n34\n6789\nB" << "01\n34\n6789";
}

void TestLLTextEdit::programValuesAreCut()
{
    QFETCH(QString, before);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    LLTextEdit edit;
    edit.setMaxLength(10);
    edit.setPlainText(before);
    // The old text must not count towards the limit: "old" and ten new characters together would
    // exceed it, yet all ten have to stay.
    edit.setPlainText(value);
    QCOMPARE(edit.toPlainText(), expected);
}

void TestLLTextEdit::programInsertionIsCut()
{
    LLTextEdit edit;
    fillEight(edit);
    QTest::keyClicks(&edit, "i");
    // Nine characters and three more make 12; the last two are cut and only "X" stays.
    edit.insertPlainText("XYZ");
    QCOMPARE(edit.toPlainText(), QString("abcdefghiX"));

    // Undoing the cut alone would only bring the excess back.
    edit.undo();
    QCOMPARE(edit.toPlainText(), QString("abcdefghiX"));
    // Editing after the cut can be undone as usual. Backspace removes the "X", "j" is the tenth
    // character, "k" is refused, and the undo takes away just the "j".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "jk");
    QCOMPARE(edit.toPlainText(), QString("abcdefghij"));
    edit.undo();
    QCOMPARE(edit.toPlainText(), QString("abcdefghi"));
}

void TestLLTextEdit::lowerMaximumCannotBeUndoneAround()
{
    LLTextEdit edit;
    edit.setPlainText("abcdefghi");
    edit.setMaxLength(5);
    QCOMPARE(edit.toPlainText(), QString("abcde"));

    // A shorter text keeps the new limit through undo as well.
    LLTextEdit typed;
    // Typed under the default maximum, so the undo history holds texts of up to eight characters.
    // After three backspaces five are left, and the new limit of 6 has nothing to cut.
    QTest::keyClicks(&typed, "abcdefgh");
    QTest::keyClick(&typed, Qt::Key_Backspace);
    QTest::keyClick(&typed, Qt::Key_Backspace);
    QTest::keyClick(&typed, Qt::Key_Backspace);
    typed.setMaxLength(6);
    QCOMPARE(typed.toPlainText(), QString("abcde"));
    typed.undo();
    QVERIFY(typed.toPlainText().length() <= 6);
    // From "abcde", "x" is the sixth character, and "y" and "z" are refused.
    QTest::keyClicks(&typed, "xyz");
    QCOMPARE(typed.toPlainText(), QString("abcdex"));
}

void TestLLTextEdit::sizeHintIsFourLines()
{
    LLTextEdit edit;
    // The conversion drops the fraction: a line spacing of 17.6 gives 70.4 and so a height of 70.
    const int fourLines = int(QFontMetricsF(edit.font()).lineSpacing() * 4);
    QCOMPARE(edit.sizeHint().height(), fourLines);
    // Six lines are more than the hint has room for, which shows that it does not grow with the
    // text.
    edit.setPlainText("one\ntwo\nthree\nfour\nfive\nsix");
    QCOMPARE(edit.sizeHint().height(), fourLines);
    // The qualified call bypasses any override, so this compares with the width the scroll area
    // itself asks for.
    QCOMPARE(edit.sizeHint().width(), edit.QAbstractScrollArea::sizeHint().width());
}

QTEST_MAIN(TestLLTextEdit)
#include "tst_lltextedit.moc"
