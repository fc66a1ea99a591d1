/*
 * Adds code folding and whitespace colouring to the KSyntaxHighlighting highlighter. A fold comes
 * from a region of the syntax definition or, where the definition allows it, from deeper
 * indentation; isFoldable and findFoldEnd hide that difference from the rest. The fold state lives
 * in the text blocks themselves, as user state and visibility, so folding and unfolding must agree
 * on where a fold ends and whether its last line is hidden.
 */
#include "syntaxhighlighter.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Theme>

#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QVector>

namespace {

// The definition's ignore entries describe whole lines.
QVector<QRegularExpression> anchoredPatterns(const KSyntaxHighlighting::Definition& definition)
{
    QVector<QRegularExpression> patterns;
    const QStringList entries = definition.foldingIgnoreList();
    patterns.reserve(entries.size());
    for (const QString& entry : entries)
        patterns.append(QRegularExpression(QLatin1Char('^') + entry + QLatin1Char('$')));
    return patterns;
}

bool isEmptyOrIgnored(const QString& text, const QVector<QRegularExpression>& patterns)
{
    // A line of spaces is not empty here; it is skipped only if one of the patterns matches it.
    if (text.isEmpty())
        return true;
    for (const QRegularExpression& pattern : patterns) {
        if (pattern.match(text).hasMatch())
            return true;
    }
    return false;
}

} // namespace

SyntaxHighlighter::SyntaxHighlighter(QTextDocument* document)
    : KSyntaxHighlighting::SyntaxHighlighter(document)
{
}

SyntaxHighlighter::~SyntaxHighlighter() = default;

// Returns the width in columns and, through count, the number of characters walked. With a tab
// width of 4, two spaces and a tab give 2 + (4 - 2) = 4 columns from 3 characters. The tab width
// must not be zero, since it is a divisor.
int SyntaxHighlighter::leadingIndentation(const QString& text, int* count) const
{
    int indentation = 0;
    int walked = 0;
    for (; walked < text.size(); ++walked) {
        const QChar c = text.at(walked);
        if (c == QLatin1Char(' '))
            ++indentation;
        else if (c == QLatin1Char('\t'))
            indentation += tabWidth - indentation % tabWidth;
        else
            break;
    }
    if (count)
        *count = walked;
    return indentation;
}

bool SyntaxHighlighter::isFoldable(const QTextBlock& block) const
{
    if (!block.isValid())
        return false;
    // Regions of the definition take precedence over indentation, here and in findFoldEnd alike.
    if (startsFoldingRegion(block))
        return true;
    const KSyntaxHighlighting::Definition def = definition();
    if (!def.indentationBasedFoldingEnabled())
        return false;

    const auto patterns = anchoredPatterns(def);
    const QString text = block.text();
    if (isEmptyOrIgnored(text, patterns))
        return false;
    // Blank and ignored lines below a header are passed over, so they do not stop it from being
    // foldable.
    QTextBlock next = block.next();
    while (next.isValid() && isEmptyOrIgnored(next.text(), patterns))
        next = next.next();
    return next.isValid() && leadingIndentation(next.text()) > leadingIndentation(text);
}

QTextBlock SyntaxHighlighter::findFoldEnd(const QTextBlock& block) const
{
    if (!block.isValid())
        return QTextBlock();
    if (startsFoldingRegion(block))
        return findFoldingRegionEnd(block);
    const KSyntaxHighlighting::Definition def = definition();
    if (!def.indentationBasedFoldingEnabled())
        return QTextBlock();

    const auto patterns = anchoredPatterns(def);
    const int indentation = leadingIndentation(block.text());
    // Only lines with deeper indentation move this on, so blank lines after the body stay outside
    // the fold. For indentations 0, 4, blank, 4, blank, 0 the end is the second line with 4. It
    // stays invalid when nothing is indented deeper.
    QTextBlock last;
    for (QTextBlock b = block.next(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (isEmptyOrIgnored(text, patterns))
            continue;
        if (leadingIndentation(text) <= indentation)
            break;
        last = b;
    }
    return last;
}

bool SyntaxHighlighter::foldContains(const QTextBlock& header, const QTextBlock& block) const
{
    // The header counts as part of its own fold, since only blocks before it are turned away.
    if (!block.isValid() || !isFoldable(header) || block.position() < header.position())
        return false;
    const QTextBlock end = findFoldEnd(header);
    // A region that never ends runs to the end of the document.
    return !end.isValid() || block.position() <= end.position();
}

// A QTextBlock is a handle, so the copy passed in still changes the document. With an invalid end
// the loop hides everything down to the last block.
void SyntaxHighlighter::foldBlock(QTextBlock header) const
{
    if (!header.isValid())
        return;
    setFolded(header, true);
    const QTextBlock end = findFoldEnd(header);
    for (QTextBlock b = header.next(); b.isValid() && b != end; b = b.next())
        hideBlock(b, true);
    // An end that opens a fold of its own (the next section header) stays visible.
    if (end.isValid() && !isFoldable(end))
        hideBlock(end, true);
}

void SyntaxHighlighter::unfoldBlock(QTextBlock header) const
{
    if (!header.isValid())
        return;
    setFolded(header, false);
    const QTextBlock end = findFoldEnd(header);
    bool insideInner = false;
    QTextBlock b = header.next();
    while (b.isValid() && b != end) {
        hideBlock(b, false);
        if (isFolded(b) && isFoldable(b)) {
            // A folded inner header keeps its contents hidden: skip over them.
            const QTextBlock innerEnd = findFoldEnd(b);
            // The inner fold reaches the outer end or beyond it, so all that is left, the end line
            // included, must stay hidden.
            if (!innerEnd.isValid() || (end.isValid() && innerEnd.blockNumber() >= end.blockNumber())) {
                insideInner = true;
                break;
            }
            b = isFoldable(innerEnd) ? innerEnd : innerEnd.next();
            continue;
        }
        b = b.next();
    }
    // A foldable end was never hidden by foldBlock, so there is nothing to bring back.
    if (!insideInner && end.isValid() && b == end && !isFoldable(end))
        hideBlock(end, false);
}

void SyntaxHighlighter::hideBlock(QTextBlock block, bool hide)
{
    block.setVisible(!hide);
    // The old layout is dropped so that the block is laid out afresh. The line count of 0 takes a
    // hidden block out of the document's total, by which a plain-text edit scrolls; a shown one
    // counts as 1 until its layout is done.
    block.clearLayout();
    block.setLineCount(hide ? 0 : 1);
}

// A block's user state is 1 while it is a folded header and -1 otherwise
// (-1 is also what a new block starts with).
bool SyntaxHighlighter::isFolded(const QTextBlock& block)
{
    return block.userState() > 0;
}

void SyntaxHighlighter::setFolded(QTextBlock block, bool folded)
{
    block.setUserState(folded ? 1 : -1);
}

void SyntaxHighlighter::highlightBlock(const QString& text)
{
    // The base class goes first because setFormat replaces the format of its range; the other way
    // round, its formats could cover the marks.
    KSyntaxHighlighting::SyntaxHighlighter::highlightBlock(text);

    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QTextCharFormat marks;
    // The theme's tab marker colour serves for spaces as well as tabs.
    marks.setForeground(QColor(theme().editorColor(KSyntaxHighlighting::Theme::TabMarker)));
    QRegularExpressionMatchIterator it = whitespace.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        setFormat(m.capturedStart(), m.capturedLength(), marks);
    }
}
