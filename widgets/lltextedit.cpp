#include "lltextedit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

LLTextEdit::LLTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
    , maxLength(32767)
{
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(document(), &QTextDocument::contentsChange, this, &LLTextEdit::onContentsChange);
}

LLTextEdit::~LLTextEdit() = default;

void LLTextEdit::setMaxLength(int length)
{
    const int previous = maxLength;
    maxLength = qMax(0, length);
    if (textLength() > maxLength) {
        setPlainText(toPlainText().left(maxLength));
    } else if (maxLength < previous) {
        // Undo or redo could bring back a text longer than the new maximum.
        document()->clearUndoRedoStacks();
    }
}

QSize LLTextEdit::sizeHint() const
{
    return QSize(QAbstractScrollArea::sizeHint().width(), int(QFontMetricsF(font()).lineSpacing() * 4));
}

// Same count as toPlainText().length(): every block separator is one
// character, and the document holds one more at its end.
int LLTextEdit::textLength() const
{
    return document()->characterCount() - 1;
}

bool LLTextEdit::fits(int removed, int added) const
{
    return textLength() - removed + added <= maxLength;
}

void LLTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }

    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    int added = 0;
    int removed = selected;
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator)) {
        added = 1;
    } else {
        const QString text = event->text();
        if (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'))) {
            added = text.length();
            if (overwriteMode() && selected == 0 && !cursor.atBlockEnd())
                removed = 1;
        }
    }

    if (added > 0 && !fits(removed, added)) {
        // Taken here so that a full field does not pass the key on, for
        // instance a Return to the dialog's default button.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LLTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (isReadOnly() || commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }

    const QTextCursor cursor = textCursor();
    const int removed = cursor.selectionEnd() - cursor.selectionStart() + event->replacementLength();
    if (fits(removed, commit.length())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Drop the committed text but keep the composition going.
    QInputMethodEvent refused(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&refused);
    event->accept();
}

void LLTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText()) {
        const QTextCursor cursor = textCursor();
        if (!fits(cursor.selectionEnd() - cursor.selectionStart(), source->text().length()))
            return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

// Last line of defence, for text put in by the program: the excess is
// cut from the end of the insertion. The history is dropped with it, as
// setPlainText does, since undoing the cut alone would bring the excess
// back and the next change would cut it again.
void LLTextEdit::onContentsChange(int position, int removed, int added)
{
    Q_UNUSED(removed);
    if (added <= 0)
        return;
    const int excess = textLength() - maxLength;
    if (excess <= 0)
        return;

    // The reported range may run past the end, over the last separator.
    const int end = qMin(position + added, textLength());
    const int cut = qMin(excess, end - position);
    if (cut <= 0)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(end);
    cursor.setPosition(end - cut, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    document()->clearUndoRedoStacks();
}
