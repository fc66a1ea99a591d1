/*
 * Paints the strip beside the text and turns mouse presses on it into line selections and fold
 * toggles. Positions come from the editor's block geometry, so the rows line up with the text as
 * it scrolls. Two fields link the events: a move sets hoverBlock, which the next paint shades, and
 * a press on a number sets dragAnchor, from which later moves extend the selection; -1 in either
 * means none.
 */
#include "linemargin.h"

#include "syntaxhighlighter.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>

SyntaxTextEdit::LineMargin::LineMargin(SyntaxTextEdit* editor)
    : QWidget(editor)
    , editor(editor)
{
    // Hovering needs move events while no button is held.
    setAttribute(Qt::WA_MouseTracking);
}

SyntaxTextEdit::LineMargin::~LineMargin() = default;

QSize SyntaxTextEdit::LineMargin::sizeHint() const
{
    return QSize(editor->lineMarginWidth(), 0);
}

void SyntaxTextEdit::LineMargin::paintEvent(QPaintEvent* e)
{
    const bool numbers = editor->flags & FlagLineNumbers;
    const bool folding = editor->flags & FlagFolding;
    if (!numbers && !folding)
        return;

    const QRect er = e->rect();
    QPainter p(this);
    p.fillRect(er, editor->marginBackground);

    const QPointF offset = editor->contentOffset();
    QTextBlock block = editor->firstVisibleBlock();
    qreal top = editor->blockBoundingGeometry(block).translated(offset).top();
    qreal bottom = top + editor->blockBoundingRect(block).height();

    const QFontMetricsF fm(font());
    const qreal h = fm.height();
    const qreal digit = fm.boundingRect(QStringLiteral("0")).width();
    const int w = width();
    const int m = editor->openMarker.width();
    // Space kept free right of the numbers. With a digit 8 wide and a marker 12 wide it is 4 + 14
    // = 18 with folding, and 4 without.
    const qreal freeRight = digit / 2 + (folding ? m + 2 : 0);
    const int cursorBlock = editor->textCursor().blockNumber();

    while (block.isValid() && top <= er.bottom()) {
        if (block.isVisible()) {
            if (numbers && bottom >= er.top()) {
                p.setPen(block.blockNumber() == cursorBlock ? editor->currentLineNumberColor : editor->lineNumberColor);
                p.drawText(QRectF(0, top, w - freeRight, h), Qt::AlignRight, QString::number(block.blockNumber() + 1));
            }
            // Not tested against er.top() as the number is: the band of a header above the exposed
            // area can still reach down into it.
            if (folding && editor->highlighter->isFoldable(block)) {
                const bool folded = SyntaxHighlighter::isFolded(block);
                if (block.blockNumber() == hoverBlock) {
                    const int bandX = numbers ? w - m - 4 : w - m - 2;
                    qreal bandBottom = bottom;
                    if (!folded) {
                        // An invalid end means a region that is never closed, so the band runs to
                        // the last block.
                        QTextBlock end = editor->highlighter->findFoldEnd(block);
                        if (!end.isValid())
                            end = editor->document()->lastBlock();
                        bandBottom = editor->blockBoundingGeometry(end).translated(offset).bottom();
                    }
                    p.fillRect(QRect(bandX, int(top), w - bandX, int(bandBottom - top)), editor->foldRegionColor);
                }
                const QPixmap& marker = folded ? editor->foldedMarker : editor->openMarker;
                // Centred on the first text line, not on the whole block, so a wrapped line has
                // its marker beside its number.
                p.drawPixmap(w - m - 2, int(top + (h - marker.height()) / 2), marker);
            }
        }
        block = block.next();
        top = bottom;
        bottom = top + editor->blockBoundingRect(block).height();
    }
}

void SyntaxTextEdit::LineMargin::mouseMoveEvent(QMouseEvent* e)
{
    const bool numbers = editor->flags & FlagLineNumbers;
    const int m = editor->openMarker.width();
    QTextCursor c = editor->cursorForPosition(QPoint(0, qRound(e->localPos().y())));
    hoverBlock = -1;
    if (editor->flags & FlagFolding) {
        // With numbers shown only the marker column reacts, from the same x as the band and the
        // press; without them the whole strip does.
        if (!(numbers && e->localPos().x() < width() - m - 4)
            && c.block().isValid() && editor->highlighter->isFoldable(c.block()))
            hoverBlock = c.blockNumber();
        update();
    }

    if ((e->buttons() & Qt::LeftButton) && dragAnchor >= 0) {
        const int p = c.position();
        // Visual navigation makes NextBlock skip hidden blocks, so selecting a folded header takes
        // its hidden lines along.
        c.setVisualNavigation(true);
        c.setPosition(dragAnchor);
        // With lines starting at 0, 10 and 20 and the anchor at 10, dragging up to 0 starts from
        // 20 and selects back to 0; dragging down to 20 selects from 10 to the start of the line
        // after it.
        if (p < dragAnchor) {
            // The line first pressed stays wholly selected.
            c.movePosition(QTextCursor::NextBlock);
            c.setPosition(p, QTextCursor::KeepAnchor);
        } else {
            c.setPosition(p, QTextCursor::KeepAnchor);
            c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        }
        editor->setTextCursor(c);
    } else {
        // Releases are not handled, so the first move without the left button ends the drag.
        dragAnchor = -1;
    }
    QWidget::mouseMoveEvent(e);
}

void SyntaxTextEdit::LineMargin::mousePressEvent(QMouseEvent* e)
{
    // Cleared on every press, so that a fold toggle or another button cannot continue an earlier
    // drag.
    dragAnchor = -1;
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const bool numbers = editor->flags & FlagLineNumbers;
    const bool folding = editor->flags & FlagFolding;
    QTextCursor c = editor->cursorForPosition(QPoint(0, qRound(e->localPos().y())));
    if (numbers) {
        if (folding && qRound(e->localPos().x()) >= width() - editor->openMarker.width() - 4) {
            toggleFold(c);
        } else {
            c.setVisualNavigation(true);
            c.movePosition(QTextCursor::StartOfBlock);
            dragAnchor = c.position();
            c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            editor->setTextCursor(c);
        }
    } else if (folding) {
        toggleFold(c);
    }
    QWidget::mousePressEvent(e);
}

void SyntaxTextEdit::LineMargin::toggleFold(const QTextCursor& at)
{
    const QTextBlock block = at.block();
    if (!block.isValid() || !editor->highlighter->isFoldable(block))
        return;
    if (!SyntaxHighlighter::isFolded(block))
        editor->highlighter->foldBlock(block);
    else
        editor->highlighter->unfoldBlock(block);
    // Changing the visibility of blocks does not by itself repaint the text and the margin or
    // adjust the scroll range.
    editor->viewport()->update();
    update();
    editor->updateScrollBars();
    // The text cursor may have been inside the lines just hidden; it goes to the start of the
    // header, which is still visible.
    if (!editor->textCursor().block().isVisible())
        editor->setTextCursor(QTextCursor(block));
}

void SyntaxTextEdit::LineMargin::wheelEvent(QWheelEvent* e)
{
    editor->wheelEvent(e);
}

void SyntaxTextEdit::LineMargin::leaveEvent(QEvent* e)
{
    // No more moves arrive once the mouse is outside, so the band would otherwise stay.
    hoverBlock = -1;
    update();
    QWidget::leaveEvent(e);
}
