/*
 * Implements a plain-text code editor on QPlainTextEdit, adding line numbers, folding,
 * indentation, brace matching, live search and its own background painting. Key presses are routed
 * to editing methods that change the document through QTextCursor; cursor and text signals then
 * lead to updateCursor and updateLiveSearch. Those two rebuild separate selection lists, which
 * updateExtraSelections joins for Qt to draw. The highlighter holds the fold logic and a copy of
 * the tab width that must match the editor's. After a font change updateTextMetrics has to run,
 * because tab stops, fold markers and margin width are derived from the font.
 */
#include "syntaxtextedit.h"

#include "linemargin.h"
#include "syntaxhighlighter.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/Theme>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVector>

#include <cmath>

using KSyntaxHighlighting::Theme;

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool isOpeningBrace(QChar c)
{
    return c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{');
}

bool isClosingBrace(QChar c)
{
    return c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}');
}

// Accepts the two in either order, because a backward scan meets the closing brace first.
bool isBracePair(QChar a, QChar b)
{
    static const QString pairs = QStringLiteral("()[]{}");
    // Steps by two, so i is an opening brace and i + 1 its partner: i = 2 tests for [ and ].
    for (int i = 0; i < pairs.size(); i += 2) {
        if ((a == pairs[i] && b == pairs[i + 1]) || (a == pairs[i + 1] && b == pairs[i]))
            return true;
    }
    return false;
}

// Draws a filled shape on a transparent square. The size is cut to whole pixels, so 13.5 gives a
// side of 13.
QPixmap markerPixmap(qreal size, const QPolygonF& shape, const QColor& color)
{
    const int side = int(size);
    QPixmap pixmap(side, side);
    // A size below one pixel gives a null pixmap, on which a painter cannot be opened.
    if (side <= 0)
        return pixmap;
    // A new pixmap has undefined contents, so it is cleared before the shape is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color);
    p.setBrush(color);
    p.drawPolygon(shape);
    return pixmap;
}

} // namespace

SyntaxTextEdit::SyntaxTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // The margin and the highlighter come first: updateTextMetrics resizes the margin and setTheme
    // recolours through the highlighter, both further down in this constructor.
    margin = new LineMargin(this);
    highlighter = new SyntaxHighlighter(document());
    highlighter->tabWidth = tabWidth;

    connect(this, &QPlainTextEdit::blockCountChanged, this, &SyntaxTextEdit::updateMargins);
    connect(this, &QPlainTextEdit::updateRequest, this, &SyntaxTextEdit::updateLineNumbers);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SyntaxTextEdit::updateCursor);
    connect(this, &QPlainTextEdit::textChanged, this, &SyntaxTextEdit::updateLiveSearch);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(fixed);
    // A font sized in pixels reports -1 here; defaultFont then leaves the size alone.
    defaultPointSize = fixed.pointSize();
    updateTextMetrics();

    setWordWrapMode(QTextOption::NoWrap);
    indentationMode = IndentSpaces;

    // Lightness runs from 0 to 255, so a base colour above the middle counts as light and gets the
    // library's light default theme.
    const bool light = palette().color(QPalette::Base).lightness() > 127;
    setTheme(syntaxRepo()->defaultTheme(light ? KSyntaxHighlighting::Repository::LightTheme
                                              : KSyntaxHighlighting::Repository::DarkTheme));

    // Starts from the current option, so that the tab stop set by updateTextMetrics above is kept.
    QTextOption option = document()->defaultTextOption();
    option.setFlags(option.flags() | QTextOption::AddSpaceForLineAndParagraphSeparators);
    document()->setDefaultTextOption(option);
}

SyntaxTextEdit::~SyntaxTextEdit() = default;

// Built on the first call and shared by all editors, since a repository has to load its index of
// definitions and themes. It stays owned here, so callers must not delete it.
KSyntaxHighlighting::Repository* SyntaxTextEdit::syntaxRepo()
{
    static KSyntaxHighlighting::Repository repository;
    return &repository;
}

// A default-constructed definition is invalid and means plain text without highlighting. The
// reference stays good for the life of the program.
const KSyntaxHighlighting::Definition& SyntaxTextEdit::nullSyntax()
{
    static const KSyntaxHighlighting::Definition none;
    return none;
}

void SyntaxTextEdit::setSyntax(const KSyntaxHighlighting::Definition& syntax)
{
    highlighter->setDefinition(syntax);
}

// Returns an empty string when no valid definition is set, so callers can test for plain text.
QString SyntaxTextEdit::syntaxName() const
{
    // The library names its invalid definition "None".
    const KSyntaxHighlighting::Definition definition = highlighter->definition();
    return definition.isValid() ? definition.name() : QString();
}

// Copies the theme's colours into the palette and the colour fields, then refreshes everything
// that had stored an older colour: text formats, search selections, marker pixmaps and brace
// selections.
void SyntaxTextEdit::setTheme(const KSyntaxHighlighting::Theme& theme)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, QColor(theme.textColor(Theme::Normal)));
    pal.setColor(QPalette::Base, QColor(theme.editorColor(Theme::BackgroundColor)));
    pal.setColor(QPalette::Highlight, QColor(theme.editorColor(Theme::TextSelection)));
    // Selected text keeps its highlighting colours.
    pal.setBrush(QPalette::HighlightedText, QBrush(Qt::NoBrush));
    setPalette(pal);

    // Reads back the base colour just set, so the test describes the new theme and not the
    // previous one.
    const bool light = palette().color(QPalette::Base).lightness() > 127;
    // Strengthens a colour against the background: on a light theme a factor of 150 divides its
    // brightness by 1.5, on a dark one it multiplies it by 1.5.
    auto adjusted = [light](QRgb rgb, int factor) {
        const QColor c(rgb);
        return light ? c.darker(factor) : c.lighter(factor);
    };

    marginBackground = QColor(theme.editorColor(Theme::IconBorder));
    lineNumberColor = QColor(theme.editorColor(Theme::LineNumbers));
    foldRegionColor = QColor(theme.editorColor(Theme::CodeFolding));
    foldedMarkerColor = adjusted(theme.editorColor(Theme::CodeFolding), 150);
    currentLineColor = QColor(theme.editorColor(Theme::CurrentLine));
    currentLineNumberColor = QColor(theme.editorColor(Theme::CurrentLineNumber));
    longLineBackground = QColor(theme.editorColor(Theme::WordWrapMarker));
    longLineEdgeColor = adjusted(theme.editorColor(Theme::WordWrapMarker), 120);
    longLineCurrentLine = adjusted(theme.editorColor(Theme::CurrentLine), 110);
    indentGuideColor = QColor(theme.editorColor(Theme::IndentationLine));
    searchHighlightColor = QColor(theme.editorColor(Theme::SearchHighlight));
    braceMatchColor = QColor(theme.editorColor(Theme::BracketMatching));
    braceMismatchColor = QColor(theme.editorColor(Theme::MarkError));

    // Formats already applied to the text keep their old colours until the document is highlighted
    // again.
    highlighter->setTheme(theme);
    highlighter->rehighlight();

    // Each selection carries its own copy of the colour. Recolouring them in place saves a new
    // search; brace selections are rebuilt by updateCursor below.
    for (QTextEdit::ExtraSelection& selection : searchSelections)
        selection.format.setBackground(searchHighlightColor);

    // The fold markers are pixmaps with their colours painted in, so they must be drawn anew even
    // though the font is unchanged.
    updateTextMetrics();
    updateCursor();
}

QString SyntaxTextEdit::themeName() const
{
    return highlighter->theme().name();
}

// Changes only the bit. Refreshing the margin, the viewport or the selections is left to the
// calling setter.
void SyntaxTextEdit::setFlag(unsigned int flag, bool on)
{
    if (on)
        flags |= flag;
    else
        flags &= ~flag;
}

void SyntaxTextEdit::setShowLineNumbers(bool show)
{
    setFlag(FlagLineNumbers, show);
    updateMargins();
    // The margin must repaint even if its geometry stayed the same.
    margin->update();
}

void SyntaxTextEdit::setAutoIndent(bool on)
{
    setFlag(FlagAutoIndent, on);
}

void SyntaxTextEdit::setMatchBraces(bool on)
{
    setFlag(FlagMatchBraces, on);
    // Switching the option on marks the pair at the cursor at once; switching it off clears the
    // marks left behind.
    updateCursor();
}

void SyntaxTextEdit::setHighlightCurrentLine(bool on)
{
    setFlag(FlagCurrentLine, on);
    viewport()->update();
}

void SyntaxTextEdit::setShowIndentGuides(bool show)
{
    setFlag(FlagIndentGuides, show);
    viewport()->update();
}

void SyntaxTextEdit::setShowLongLineEdge(bool show)
{
    setFlag(FlagLongLineEdge, show);
    viewport()->update();
}

void SyntaxTextEdit::setExternalUndoRedo(bool on)
{
    setFlag(FlagExternalUndoRedo, on);
}

void SyntaxTextEdit::setShowFolding(bool show)
{
    setFlag(FlagFolding, show);
    updateMargins();
    margin->update();
}

void SyntaxTextEdit::setTabWidth(int width)
{
    // The width divides every column computation.
    tabWidth = qMax(1, width);
    // indentSelection measures with the highlighter's width and writes with this one, so a
    // difference would shift lines that contain tabs.
    highlighter->tabWidth = tabWidth;
    updateTabMetrics();
}

void SyntaxTextEdit::setIndentWidth(int width)
{
    // This is a divisor in insertTab and, through indentStep, in paintEvent, so it is held at 1 or
    // more.
    indentWidth = qMax(1, width);
    if (flags & FlagIndentGuides)
        viewport()->update();
}

void SyntaxTextEdit::setIndentationMode(int mode)
{
    // An unknown mode falls back to spaces. The range test relies on IndentSpaces being the lowest
    // value and IndentMixed the highest.
    indentationMode = (mode >= IndentSpaces && mode <= IndentMixed) ? mode : IndentSpaces;
    if (flags & FlagIndentGuides)
        viewport()->update();
}

void SyntaxTextEdit::setLongLineWidth(int width)
{
    // Zero or a negative width is accepted and makes paintEvent draw no edge.
    longLineWidth = width;
    viewport()->update();
}

bool SyntaxTextEdit::showWhitespace() const
{
    // This setting lives in the document's text option and not in flags, so printDocument can
    // switch it off and restore it with the rest of the option.
    return document()->defaultTextOption().flags() & QTextOption::ShowTabsAndSpaces;
}

void SyntaxTextEdit::setShowWhitespace(bool show)
{
    QTextOption option = document()->defaultTextOption();
    if (show)
        option.setFlags(option.flags() | QTextOption::ShowTabsAndSpaces);
    else
        option.setFlags(option.flags() & ~QTextOption::ShowTabsAndSpaces);
    document()->setDefaultTextOption(option);
}

bool SyntaxTextEdit::wordWrap() const
{
    return wordWrapMode() != QTextOption::NoWrap;
}

void SyntaxTextEdit::setWordWrap(bool wrap)
{
    // This mode prefers word boundaries but breaks inside a word that is too long for the row.
    setWordWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
}

bool SyntaxTextEdit::scrollPastEndOfFile() const
{
    return centerOnScroll();
}

void SyntaxTextEdit::setScrollPastEndOfFile(bool scroll)
{
    setCenterOnScroll(scroll);
}

void SyntaxTextEdit::setDefaultFont(const QFont& font)
{
    setFont(font);
    defaultPointSize = font.pointSize();
    updateTextMetrics();
}

// Gives the current font with any zoom undone, for zoomReset and for printing.
QFont SyntaxTextEdit::defaultFont() const
{
    QFont f = font();
    if (defaultPointSize > 0)
        f.setPointSize(defaultPointSize);
    return f;
}

void SyntaxTextEdit::zoomIn()
{
    QPlainTextEdit::zoomIn(1);
    updateTextMetrics();
}

void SyntaxTextEdit::zoomOut()
{
    QPlainTextEdit::zoomOut(1);
    updateTextMetrics();
}

void SyntaxTextEdit::zoomReset()
{
    setFont(defaultFont());
    updateTextMetrics();
}

// Ctrl with the wheel zooms through the methods above, so that the metrics follow the font.
void SyntaxTextEdit::wheelEvent(QWheelEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        const int dy = e->angleDelta().y();
        if (dy > 0)
            zoomIn();
        else if (dy < 0)
            zoomOut();
        // Accepted even when dy is 0, as with a sideways turn, so a Ctrl wheel event does not
        // scroll as well.
        e->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(e);
}

// Recomputes what depends on the font. The markers come before updateMargins, because
// lineMarginWidth reads the width of openMarker.
void SyntaxTextEdit::updateTextMetrics()
{
    const QFontMetricsF fm(font());
    const qreal w = fm.boundingRect(QStringLiteral("x")).width();
    // Markers are one and a half times as wide as an x, but no taller than a line.
    const qreal d = qMin(1.5 * w, fm.height());

    // With d = 12 the open marker has corners (0,3), (11,3) and (6,9) and points down; the folded
    // one has (3,0), (3,11) and (9,6) and points right.
    const QPolygonF open({ QPointF(0, d / 4), QPointF(d - 1, d / 4), QPointF(d / 2, 3 * d / 4) });
    const QPolygonF folded({ QPointF(d / 4, 0), QPointF(d / 4, d - 1), QPointF(3 * d / 4, d / 2) });
    openMarker = markerPixmap(d, open, lineNumberColor);
    foldedMarker = markerPixmap(d, folded, foldedMarkerColor);

    updateMargins();
    updateTabMetrics();
}

void SyntaxTextEdit::updateTabMetrics()
{
    QTextOption option = document()->defaultTextOption();
    // Tab stops are set in pixels, so they are measured as tabWidth spaces in the current font.
    option.setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QString(tabWidth, QLatin1Char(' '))));
    document()->setDefaultTextOption(option);
}

// Returns 0 when neither line numbers nor folding is shown, which removes the margin altogether.
int SyntaxTextEdit::lineMarginWidth() const
{
    qreal width = 0;
    if (flags & FlagLineNumbers) {
        int digits = 1;
        // Counts decimal digits: 250 goes to 25 and then 2, giving 3, so the text measured below
        // is four zeros wide.
        for (int n = blockCount(); n >= 10; n /= 10)
            ++digits;
        // One digit to spare, so that the margin grows only now and then.
        width += QFontMetricsF(font()).boundingRect(QString(digits + 1, QLatin1Char('0'))).width() + 2;
    }
    if (flags & FlagFolding)
        width += openMarker.width() + ((flags & FlagLineNumbers) ? 2 : 4);
    // Rounded up, so that a fraction of a pixel does not clip the last digit.
    return int(std::ceil(width));
}

void SyntaxTextEdit::updateMargins()
{
    const int width = lineMarginWidth();
    setViewportMargins(width, 0, 0, 0);
    // Keep the margin as wide as the room it is given; a resize alone would leave it stale.
    const QRect cr = contentsRect();
    margin->setGeometry(QRect(cr.left(), cr.top(), width, cr.height()));
}

// Keeps the margin in step with the viewport: a scroll by dy shifts its pixels, any other update
// repaints the same strip of rows.
void SyntaxTextEdit::updateLineNumbers(const QRect& rect, int dy)
{
    if (dy)
        margin->scroll(0, dy);
    else
        margin->update(0, rect.y(), margin->width(), rect.height());
    // A repaint of the whole viewport can follow a change of layout, so the width is checked again
    // then.
    if (rect.contains(viewport()->rect()))
        updateMargins();
}

void SyntaxTextEdit::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    margin->setGeometry(QRect(cr.left(), cr.top(), lineMarginWidth(), cr.height()));
}

// Hiding or showing blocks does not by itself update the scroll range. A resize event with
// unchanged size makes the base class compute it again.
void SyntaxTextEdit::updateScrollBars()
{
    QResizeEvent e(size(), size());
    resizeEvent(&e);
}

// Paints in three layers: backgrounds and fold lines, then the base class's text, then indent
// guides on top. Filling a background after the base call would cover the text.
void SyntaxTextEdit::paintEvent(QPaintEvent* e)
{
    const QRect er = e->rect();
    const QPointF offset = contentOffset();
    const qreal docMargin = document()->documentMargin();
    const QFontMetricsF fm(font());
    {
        // This painter's scope ends before the base class paints, since only one painter may be
        // active on the viewport at a time.
        QPainter p(viewport());

        // Stays empty when the current line is not highlighted, so the intersection with the
        // long-line area is empty too.
        QRectF band;
        if (flags & FlagCurrentLine) {
            const QRectF g = blockBoundingGeometry(textCursor().block()).translated(offset);
            band = QRectF(er.left(), g.top(), er.width(), g.height());
            if (band.toAlignedRect().intersects(er))
                p.fillRect(band, currentLineColor);
        }

        if ((flags & FlagLongLineEdge) && longLineWidth > 0) {
            // The edge lies after longLineWidth characters, counted from where the text starts.
            // The content offset makes it move with horizontal scrolling.
            const qreal edge = fm.horizontalAdvance(QString(longLineWidth, QLatin1Char('x'))) + offset.x() + docMargin;
            if (edge < viewport()->width()) {
                const QRectF beyond(edge, er.top(), viewport()->width() - edge, er.height());
                p.fillRect(beyond, longLineBackground);
                // The fill above has covered the right part of the current line's band, so that
                // overlap is painted again in its own colour.
                const QRectF current = beyond.intersected(band);
                if (!current.isEmpty())
                    p.fillRect(current, longLineCurrentLine);
                p.setPen(longLineEdgeColor);
                p.drawLine(int(edge), er.top(), int(edge), er.bottom());
            }
        }

        QPen dashed(QBrush(foldRegionColor), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
        QTextBlock block = firstVisibleBlock();
        while (block.isValid()) {
            const QRectF g = blockBoundingGeometry(block).translated(offset);
            if (g.top() > er.bottom())
                break;
            // The folded mark can outlive its region after an edit, so the line must also still be
            // foldable.
            if (SyntaxHighlighter::isFolded(block) && highlighter->isFoldable(block)) {
                p.setPen(dashed);
                // The last pixel row of the block: a top of 40 and a height of 16 give y = 55.
                const int y = int(g.top() + g.height() - 1);
                p.drawLine(er.left(), y, er.right(), y);
                const QTextBlock end = highlighter->findFoldEnd(block);
                // Continues at the end of the fold, past the hidden lines. If that end is not
                // further down, an invalid block stops the loop instead of letting it run for
                // ever.
                block = end.blockNumber() > block.blockNumber() ? end : QTextBlock();
            } else {
                block = block.next();
            }
        }
    }

    QPlainTextEdit::paintEvent(e);

    if (!(flags & FlagIndentGuides))
        return;
    QPainter p(viewport());
    p.setPen(indentGuideColor);
    const int step = indentStep();
    const qreal spacing = fm.horizontalAdvance(QString(step, QLatin1Char(' ')));
    const qreal x0 = offset.x() + docMargin;
    const QTextCursor cursor = textCursor();
    const QTextBlock cursorBlock = cursor.block();
    // Only the blocks on screen get guides.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF g = blockBoundingGeometry(block).translated(offset);
        if (g.top() > er.bottom())
            break;
        // Blocks inside a closed fold are passed over.
        if (!block.isVisible())
            continue;
        const QString text = block.text();
        int column = 0;
        bool blank = true;
        for (const QChar c : text) {
            if (c == QLatin1Char('\t')) {
                column += tabWidth - column % tabWidth;
            } else if (c.isSpace()) {
                ++column;
            } else {
                blank = false;
                break;
            }
        }
        // Rounds the indentation up to whole steps, with one more for a blank line that ends
        // exactly on a step. With step 4, code at column 8 gives 2 levels and one guide at column
        // 4; a blank line of 8 spaces gives 3 levels and guides at 4 and 8.
        const int levels = (column + step - 1 + (blank ? 1 : 0)) / step;
        for (int i = 1; i < levels; ++i) {
            // The guides are painted after the text cursor and would draw over it here.
            if (block == cursorBlock && cursor.positionInBlock() == i * step)
                continue;
            const qreal x = x0 + i * spacing;
            p.drawLine(QLineF(x, g.top(), x, g.top() + g.height()));
        }
    }
}

// Dresses the editor itself for print, prints, and then restores font, theme, text option and wrap
// mode. An early return between these steps would leave the editor in its print look.
void SyntaxTextEdit::printDocument(QPrinter* printer)
{
    const QFont screenFont = font();
    setFont(defaultFont());
    updateTextMetrics();

    const Theme screenTheme = highlighter->theme();
    Theme printTheme = syntaxRepo()->theme(QStringLiteral("Printing"));
    // Falls back to the light default theme; if that is invalid too, the screen theme stays in
    // use.
    if (!printTheme.isValid())
        printTheme = syntaxRepo()->defaultTheme(KSyntaxHighlighting::Repository::LightTheme);
    if (printTheme.isValid())
        setTheme(printTheme);

    const QTextOption screenOption = document()->defaultTextOption();
    QTextOption printOption = screenOption;
    // The marks for tabs and spaces are an aid on screen and are kept off the paper.
    printOption.setFlags(printOption.flags() & ~QTextOption::ShowTabsAndSpaces);
    document()->setDefaultTextOption(printOption);

    const QTextOption::WrapMode screenWrap = wordWrapMode();
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    print(printer);
    setWordWrapMode(screenWrap);

    document()->setDefaultTextOption(screenOption);
    setTheme(screenTheme);
    setFont(screenFont);
    // The saved text option was read after the font switch, so its tab stop fits the default font.
    // This computes it again for the screen font.
    updateTextMetrics();
}

// Width of one indent level for guides and for shifting lines. In tab mode a level is a whole tab,
// whatever indentWidth says.
int SyntaxTextEdit::indentStep() const
{
    return indentationMode == IndentTabs ? tabWidth : indentWidth;
}

// Builds leading whitespace of the given column width, which must not be negative. Outside space
// mode, width 10 with tabs of 4 gives two tabs and two spaces.
QString SyntaxTextEdit::indentText(int width) const
{
    if (indentationMode == IndentSpaces)
        return QString(width, QLatin1Char(' '));
    return QString(width / tabWidth, QLatin1Char('\t')) + QString(width % tabWidth, QLatin1Char(' '));
}

// Takes the first branch that matches, so the standard key sequences are tested before the plain
// Tab and arrow keys. Keys not handled here go to the base class.
void SyntaxTextEdit::keyPressEvent(QKeyEvent* e)
{
    if ((flags & FlagExternalUndoRedo) && e->matches(QKeySequence::Undo)) {
        // The document's own undo is bypassed and the receiver of the signal has to act. With the
        // flag off, the key reaches the base class.
        emit undoRequested();
    } else if ((flags & FlagExternalUndoRedo) && e->matches(QKeySequence::Redo)) {
        emit redoRequested();
    } else if (e->matches(QKeySequence::Cut)) {
        cutLines();
    } else if (e->matches(QKeySequence::Copy)) {
        copyLines();
    } else if (e->matches(QKeySequence::Delete)) {
        QTextCursor c = textCursor();
        c.deleteChar();
        // Drops the column remembered for Up and Down, so the next vertical move starts from where
        // the cursor now is.
        c.setVerticalMovementX(-1);
        setTextCursor(c);
    } else if (e->matches(QKeySequence::Backspace)
        || (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier))) {
        // Shift+Backspace also lands here, while Ctrl+Backspace goes on to the base class, which
        // deletes a word.
        QTextCursor c = textCursor();
        c.deletePreviousChar();
        c.setVerticalMovementX(-1);
        setTextCursor(c);
    } else if (e->matches(QKeySequence::MoveToStartOfLine)) {
        smartHome(QTextCursor::MoveAnchor);
    } else if (e->matches(QKeySequence::SelectStartOfLine)) {
        smartHome(QTextCursor::KeepAnchor);
    } else if (e->matches(QKeySequence::MoveToEndOfLine)) {
        smartEnd(QTextCursor::MoveAnchor);
    } else if (e->matches(QKeySequence::SelectEndOfLine)) {
        smartEnd(QTextCursor::KeepAnchor);
    } else if (e->matches(QKeySequence::InsertParagraphSeparator)) {
        enterWithAutoIndent(e);
    } else if (e->matches(QKeySequence::InsertLineSeparator)) {
        // A new line is always a new block, never a separator inside one.
        QKeyEvent enter(e->type(), Qt::Key_Enter, Qt::NoModifier, e->nativeScanCode(), e->nativeVirtualKey(),
            e->nativeModifiers(), e->text(), e->isAutoRepeat(), e->count());
        // Sent straight to the base class, so this line gets no automatic indentation.
        QPlainTextEdit::keyPressEvent(&enter);
        updateCursor();
    } else if (e->key() == Qt::Key_Tab) {
        insertTab();
        updateCursor();
    } else if (e->key() == Qt::Key_Backtab) {
        outdentSelection();
        updateCursor();
    } else if (e->key() == Qt::Key_Up && (e->modifiers() & Qt::ControlModifier)) {
        // QPlainTextEdit's vertical scroll bar counts lines, so a step of 1 scrolls one line and
        // leaves the cursor where it is.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
        updateCursor();
    } else if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::ControlModifier)) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
        updateCursor();
    } else {
        QPlainTextEdit::keyPressEvent(e);
        updateCursor();
    }
}

// Lets the base class split the line, then copies the leading whitespace of the nearest non-empty
// line above.
void SyntaxTextEdit::enterWithAutoIndent(QKeyEvent* e)
{
    QTextCursor step = textCursor();
    // Groups the line break, the copied whitespace and the clean-up into one undo step. This
    // cursor serves only for the grouping.
    step.beginEditBlock();
    QPlainTextEdit::keyPressEvent(e);

    if (flags & FlagAutoIndent) {
        QTextCursor c = textCursor();
        const QTextBlock above = c.block().previous();
        QTextBlock source = above;
        // A block's length includes its separator, so 1 means an empty line.
        while (source.isValid() && source.length() <= 1)
            source = source.previous();
        if (source.isValid()) {
            const QString text = source.text();
            int n = 0;
            while (n < text.size() && text.at(n).isSpace())
                ++n;
            if (n > 0) {
                // The text is read after the split: "    foo" cut at position 2 leaves two spaces
                // above and "  foo" below, and inserting two more restores the indentation of 4.
                c.insertText(text.left(n));
                setTextCursor(c);
                // Leave no trailing whitespace on a blank line just split.
                if (n == text.size() && source == above) {
                    // Only the line directly above is emptied; a whitespace-only line found
                    // further up is left as it was.
                    QTextCursor blank(source);
                    blank.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                    blank.removeSelectedText();
                }
            }
        }
    }
    step.endEditBlock();
    updateCursor();
}

// Fills up to the next indent stop in the current mode. With a selection it shifts the selected
// lines instead of replacing the text.
void SyntaxTextEdit::insertTab()
{
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        indentSelection();
        return;
    }
    const QString text = c.block().text();
    const int p = c.positionInBlock();
    switch (indentationMode) {
    case IndentTabs:
        c.insertText(QStringLiteral("\t"));
        break;
    case IndentMixed: {
        // Finds the cursor's visual column and where the last non-blank character before it ends.
        // The blanks in between are replaced as a whole, so older spaces can merge into a tab.
        int column = 0;
        int textEnd = 0;
        int lastText = -1;
        for (int i = 0; i < p; ++i) {
            const QChar ch = text.at(i);
            column = ch == QLatin1Char('\t') ? column + tabWidth - column % tabWidth : column + 1;
            if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t')) {
                textEnd = column;
                lastText = i;
            }
        }
        // With tabs of 8 and indents of 4, a cursor after four spaces has target 8 and nextStop 8,
        // so the spaces become one tab. After "ab" the target is 4 and nextStop 8, so two spaces
        // are added.
        const int target = column + indentWidth - column % indentWidth;
        const int nextStop = textEnd + tabWidth - textEnd % tabWidth;
        QString fill;
        int at = textEnd;
        // The first tab may span fewer columns than tabWidth, so it is handled apart from the full
        // tabs that follow.
        if (nextStop <= target) {
            fill += QLatin1Char('\t');
            at = nextStop;
        }
        fill += QString((target - at) / tabWidth, QLatin1Char('\t'));
        fill += QString((target - at) % tabWidth, QLatin1Char(' '));

        c.beginEditBlock();
        const int blockStart = c.block().position();
        // With no text before the cursor lastText is -1, which puts the start of the selection at
        // the start of the line.
        c.setPosition(blockStart + lastText + 1);
        c.setPosition(blockStart + p, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.insertText(fill);
        c.endEditBlock();
        break;
    }
    default: {
        const int column = textColumn(text, p);
        // Fills only up to the next stop: at column 6 with indents of 4, two spaces are inserted.
        c.insertText(QString(indentWidth - column % indentWidth, QLatin1Char(' ')));
        break;
    }
    }
    setTextCursor(c);
}

// Goes to the first non-blank character, or to the line start if already there. In "    foo" Home
// at position 6 goes to 4, and the next press goes to 0.
void SyntaxTextEdit::smartHome(QTextCursor::MoveMode mode)
{
    QTextCursor c = textCursor();
    const QString text = c.block().text();
    int first = 0;
    while (first < text.size() && text.at(first).isSpace())
        ++first;
    const int before = c.positionInBlock();
    c.movePosition(QTextCursor::StartOfLine, mode);
    // In a wrapped line the start of a lower row is not position 0, and the cursor then stays at
    // the start of that row.
    if (before != first && c.positionInBlock() == 0)
        c.movePosition(QTextCursor::NextCharacter, mode, first);
    setTextCursor(c);
    updateCursor();
}

// Goes to the end of the row and, if already there, back over trailing whitespace: in "foo  " the
// first press gives 5, the next gives 3.
void SyntaxTextEdit::smartEnd(QTextCursor::MoveMode mode)
{
    QTextCursor c = textCursor();
    const QString text = c.block().text();
    int trailing = 0;
    while (trailing < text.size() && text.at(text.size() - 1 - trailing).isSpace())
        ++trailing;
    const int before = c.positionInBlock();
    c.movePosition(QTextCursor::EndOfLine, mode);
    if (c.positionInBlock() == before)
        c.movePosition(QTextCursor::PreviousCharacter, mode, trailing);
    setTextCursor(c);
    updateCursor();
}

namespace {

// Selects the cursor's whole line with its line break; the last line has none.
void selectWholeLine(QTextCursor& c)
{
    c.movePosition(QTextCursor::StartOfBlock);
    if (!c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor))
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
}

} // namespace

void SyntaxTextEdit::cutLines()
{
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        selectWholeLine(c);
        // cut works on the widget's own selection, so the line must be selected there first.
        setTextCursor(c);
    }
    cut();
}

// Without a selection the whole line is copied, and it stays selected afterwards.
void SyntaxTextEdit::copyLines()
{
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        selectWholeLine(c);
        setTextCursor(c);
    }
    copy();
}

void SyntaxTextEdit::indentSelection()
{
    QTextCursor c = textCursor();
    // All lines change as one undo step.
    c.beginEditBlock();
    const QTextBlock first = document()->findBlock(c.selectionStart());
    QTextBlock last = document()->findBlock(c.selectionEnd());
    // A selection that ends at the very start of a line shows nothing of it selected, so that line
    // is not shifted.
    if (last != first && c.selectionEnd() == last.position())
        last = last.previous();
    const int step = indentStep();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        // Empty lines stay empty and gain no trailing whitespace.
        if (b.length() > 1) {
            int count = 0;
            const int width = highlighter->leadingIndentation(b.text(), &count);
            QTextCursor line(b);
            // Covers the count leading characters, so the insert below replaces them and rewrites
            // mixed tabs and spaces in the current mode.
            line.setPosition(b.position() + count, QTextCursor::KeepAnchor);
            line.insertText(indentText(width + step));
        }
        if (b == last)
            break;
    }
    c.endEditBlock();
}

// Takes one level off each selected line, or off the cursor's line when nothing is selected.
void SyntaxTextEdit::outdentSelection()
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    const QTextBlock first = document()->findBlock(c.selectionStart());
    QTextBlock last = document()->findBlock(c.selectionEnd());
    if (last != first && c.selectionEnd() == last.position())
        last = last.previous();
    const int step = indentStep();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        int count = 0;
        const int width = highlighter->leadingIndentation(b.text(), &count);
        if (count > 0) {
            QTextCursor line(b);
            line.setPosition(b.position() + count, QTextCursor::KeepAnchor);
            // With a step of 4, an indentation of 6 becomes 2, while one of 3 is removed entirely.
            if (width > step)
                line.insertText(indentText(width - step));
            else
                line.removeSelectedText();
        }
        if (b == last)
            break;
    }
    c.endEditBlock();
}

void SyntaxTextEdit::deleteSelection()
{
    QTextCursor c = textCursor();
    c.removeSelectedText();
    c.setVerticalMovementX(-1);
    setTextCursor(c);
}

// Deletes each line the selection touches, or the cursor's line when there is none.
void SyntaxTextEdit::deleteLines()
{
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        const int start = c.selectionStart();
        const int end = c.selectionEnd();
        c.setPosition(document()->findBlock(start).position());
        c.setPosition(end, QTextCursor::KeepAnchor);
        // Reaches past the line break of the last selected line, unless the selection already ends
        // at a line start. On the document's last line it takes the text only, as no break
        // follows.
        if (end != document()->findBlock(end).position()
            && !c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor))
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else {
        selectWholeLine(c);
    }
    c.removeSelectedText();
    c.setVerticalMovementX(-1);
    setTextCursor(c);
}

// Moves the selected lines past one neighbour; op is PreviousBlock or NextBlock. The text is cut
// out and inserted again, with care for the last line, which has no line break of its own.
void SyntaxTextEdit::moveLines(QTextCursor::MoveOperation op)
{
    QTextDocument* doc = document();
    const QTextCursor current = textCursor();
    const int position = current.position();
    const int anchor = current.anchor();
    const bool hadSelection = current.hasSelection();
    const int low = qMin(position, anchor);
    const int high = qMax(position, anchor);

    QTextCursor c(doc);
    c.setPosition(doc->findBlock(low).position());
    c.setPosition(high, QTextCursor::KeepAnchor);
    // Set when the moved lines include the document's last line, so that the text taken lacks a
    // final break.
    bool reachesEnd = false;
    if (!hadSelection || high != doc->findBlock(high).position()) {
        if (!c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor)) {
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            reachesEnd = true;
        }
    }
    // Lines already at the top or bottom return before an edit block is opened, so no empty undo
    // step arises.
    if (op == QTextCursor::PreviousBlock && c.selectionStart() == 0)
        return;
    if (op == QTextCursor::NextBlock && reachesEnd)
        return;

    c.beginEditBlock();
    // Line breaks come back as paragraph separators, which insertText turns into blocks again.
    const QString text = c.selectedText();
    c.removeSelectedText();
    const int removedAt = c.position();
    bool addedBlock = false;
    // With no line below to insert before, a new block is opened at the end. Moving B down in A,
    // B, C first leaves A, C, then adds a block for B, and the surplus break is removed further
    // down.
    if (!c.movePosition(op) || c.atEnd()) {
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        addedBlock = true;
    }
    const int insertedAt = c.position();
    c.insertText(text);
    // The last line moved up brings no break, so one is added to keep it apart from the line it
    // now precedes.
    if (reachesEnd)
        c.insertBlock();
    if (addedBlock || reachesEnd) {
        // Drop the line break that the end of the document no longer needs.
        c.movePosition(QTextCursor::End);
        c.deletePreviousChar();
    }
    c.endEditBlock();

    // The moved text shifts as a whole, so one offset serves both ends of the selection; it is
    // negative when moving up. Setting the anchor first keeps the selection's direction.
    const int shift = insertedAt - removedAt;
    QTextCursor moved(doc);
    moved.setPosition(anchor + shift);
    if (hadSelection)
        moved.setPosition(position + shift, QTextCursor::KeepAnchor);
    setTextCursor(moved);
}

// Turns a character position into a visual column: in a tab followed by "ab", with tabs of 4,
// position 2 is column 5. A position past the end counts as the end.
int SyntaxTextEdit::textColumn(const QString& line, int position) const
{
    if (position < 1)
        return 0;
    int column = 0;
    const int end = qMin(position, line.size());
    for (int i = 0; i < end; ++i)
        column = line.at(i) == QLatin1Char('\t') ? column + tabWidth - column % tabWidth : column + 1;
    return column;
}

void SyntaxTextEdit::moveCursorTo(int line, int column)
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    QTextCursor c(document());
    if (line <= 0 || block.isValid()) {
        if (block.isValid())
            c.setPosition(block.position());
        if (column > 0) {
            const QString text = block.text();
            int count = 0;
            int visual = 0;
            // With tabs of 4, column 5 in a tab followed by "foo" stops after one character, on
            // the f. A column within the tab also lands after it, and one past the text stops at
            // the line's end.
            while (count < text.size() && visual < column - 1) {
                visual = text.at(count) == QLatin1Char('\t') ? visual + tabWidth - visual % tabWidth : visual + 1;
                ++count;
            }
            c.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, count);
        }
    } else {
        c.movePosition(QTextCursor::End);
    }
    setTextCursor(c);
}

void SyntaxTextEdit::findMatchingBrace()
{
    QTextCursor c = textCursor();
    c.clearSelection();
    const QString text = c.block().text();
    const int p = c.positionInBlock();
    bool forward;
    // An opening brace right after the cursor wins over a closing brace right before it. With
    // neither there is nothing to mark.
    if (p < text.size() && isOpeningBrace(text.at(p))) {
        forward = true;
    } else if (p >= 1 && isClosingBrace(text.at(p - 1))) {
        forward = false;
        // Puts the cursor on the brace itself, so that its position marks the starting brace in
        // both directions.
        c.movePosition(QTextCursor::PreviousCharacter);
    } else {
        return;
    }

    // Holds the braces still open and, on top of them, a quote still open. The starting brace goes
    // in first, so the scan is done when the stack empties.
    QVector<QChar> stack;
    QTextBlock block = c.block();
    int i = forward ? p : p - 1;
    int matchAt = -1;
    bool good = false;
    while (block.isValid() && matchAt < 0) {
        const QString t = block.text();
        bool stop = false;
        for (; forward ? i < t.size() : i >= 0; forward ? ++i : --i) {
            const QChar ch = t.at(i);
            if (isQuote(ch)) {
                // A quoted run ends at the same kind of quote, so an apostrophe within double
                // quotes is passed over.
                if (!stack.isEmpty() && isQuote(stack.last())) {
                    if (stack.last() == ch)
                        stack.removeLast();
                } else {
                    stack.append(ch);
                }
            } else if (!stack.isEmpty() && isQuote(stack.last())) {
                // Text inside quotes does not count.
            } else if (forward ? isOpeningBrace(ch) : isClosingBrace(ch)) {
                stack.append(ch);
            } else if (forward ? isClosingBrace(ch) : isOpeningBrace(ch)) {
                if (stack.isEmpty()) {
                    stop = true;
                    break;
                }
                // Pops without comparing kinds; only the brace that empties the stack is judged.
                // From the first brace of "([)]", the ) pops the [ and the ] is reported as a
                // mismatch.
                const QChar popped = stack.takeLast();
                if (stack.isEmpty()) {
                    matchAt = block.position() + i;
                    good = isBracePair(popped, ch);
                    break;
                }
            }
        }
        if (stop)
            return;
        if (matchAt >= 0)
            break;
        block = forward ? block.next() : block.previous();
        // The length includes the separator, so the last character is at length - 2. For an empty
        // line that is -1 and the inner loop does not run.
        i = forward ? 0 : block.length() - 2;
    }
    if (matchAt < 0)
        return;

    const QColor color = good ? braceMatchColor : braceMismatchColor;
    for (const int at : { c.position(), matchAt }) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(at);
        selection.cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        selection.format.setBackground(color);
        braceSelections.append(selection);
    }
}

// Rebuilds the brace marks, then brings the folds in line with the cursor: its line must be
// visible and the fold marks around it must fit what is shown.
void SyntaxTextEdit::updateCursor()
{
    braceSelections.clear();
    if (flags & FlagMatchBraces)
        findMatchingBrace();
    updateExtraSelections();

    QTextBlock block = textCursor().block();
    if (!block.isVisible()) {
        // Open every fold that hides the cursor's line, outermost first.
        QVector<QTextBlock> headers;
        // Walking upwards finds inner headers first, which is why the list is gone through from
        // its end.
        for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
            if (SyntaxHighlighter::isFolded(b) && highlighter->foldContains(b, block))
                headers.append(b);
        }
        for (int i = headers.size() - 1; i >= 0; --i)
            highlighter->unfoldBlock(headers.at(i));
        // Shows the line even if no folded header was found for it, for example after the header
        // was edited away.
        SyntaxHighlighter::hideBlock(block, false);
        updateScrollBars();
    }

    QTextBlock before = block.previous();
    if (before.isValid() && SyntaxHighlighter::isFolded(before)) {
        // A header that no longer starts a region has nothing to unfold, so only its mark is
        // cleared.
        if (!highlighter->isFoldable(before)) {
            SyntaxHighlighter::setFolded(before, false);
        } else {
            highlighter->unfoldBlock(before);
            updateScrollBars();
        }
    }

    const QTextBlock after = block.next();
    // Derives the mark from what is on screen: the line counts as folded exactly when a next line
    // exists and is hidden.
    SyntaxHighlighter::setFolded(block, after.isValid() && !after.isVisible());

    viewport()->update();
    margin->update();
}

void SyntaxTextEdit::updateExtraSelections()
{
    // setExtraSelections replaces the whole list, so passing one kind alone would erase the other.
    setExtraSelections(braceSelections + searchSelections);
}

void SyntaxTextEdit::setLiveSearch(const SearchParams& params)
{
    liveSearch = params;
    updateLiveSearch();
}

void SyntaxTextEdit::clearLiveSearch()
{
    liveSearch.text.clear();
    updateLiveSearch();
}

void SyntaxTextEdit::updateLiveSearch()
{
    // Runs on each text change, so it stops early when there is neither something to find nor an
    // old result to clear.
    if (searchSelections.isEmpty() && liveSearch.text.isEmpty())
        return;
    searchSelections.clear();
    if (!liveSearch.text.isEmpty()) {
        QTextCursor found = textSearch(QTextCursor(document()), liveSearch, true, false, nullptr);
        while (!found.isNull()) {
            // A regular expression can match an empty string; there is nothing to colour then, but
            // the search still goes on from there.
            if (found.hasSelection()) {
                QTextEdit::ExtraSelection selection;
                selection.cursor = found;
                selection.format.setBackground(searchHighlightColor);
                searchSelections.append(selection);
            }
            found = textSearch(found, liveSearch, false, false, nullptr);
        }
    }
    updateExtraSelections();
}

// Finds the next match from start, or a null cursor. With acceptSame false, a result equal to
// start is stepped over.
QTextCursor SyntaxTextEdit::textSearch(const QTextCursor& start, const SearchParams& params, bool acceptSame,
    bool backward, QRegularExpressionMatch* match) const
{
    QTextDocument::FindFlags findFlags;
    if (params.caseSensitive)
        findFlags |= QTextDocument::FindCaseSensitively;
    if (params.wholeWord)
        findFlags |= QTextDocument::FindWholeWords;
    if (backward)
        findFlags |= QTextDocument::FindBackward;

    QRegularExpression expression;
    if (params.regex) {
        // The regular expression form of find takes case from the pattern's own option, not from
        // the find flags.
        expression = QRegularExpression(params.text,
            params.caseSensitive ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption);
    }
    auto find = [&](const QTextCursor& from) {
        return params.regex ? document()->find(expression, from, findFlags)
                            : document()->find(params.text, from, findFlags);
    };

    QTextCursor result = find(start);
    // A search begins beyond the given selection, so a repeat comes from an empty match, as x*
    // gives in front of a y. Moving on one character, or stopping at the end, keeps
    // updateLiveSearch from looping for ever.
    if (!acceptSame && !result.isNull() && result.position() == start.position()
        && result.anchor() == start.anchor()) {
        if (result.atEnd())
            return QTextCursor();
        QTextCursor next = result;
        next.clearSelection();
        next.movePosition(QTextCursor::NextCharacter);
        result = find(next);
    }
    // find returns only a cursor, so the pattern is run again on the found text to give the caller
    // its captures. Without a hit, or for plain text, match is left unchanged.
    if (params.regex && match && !result.isNull())
        *match = expression.match(result.selectedText());
    return result;
}

// Searches from the cursor's line upwards, so the first region that contains it is the innermost
// one. If that is already folded, nothing changes.
void SyntaxTextEdit::foldCurrentLine()
{
    const QTextBlock current = textCursor().block();
    for (QTextBlock b = current; b.isValid(); b = b.previous()) {
        if (!highlighter->foldContains(b, current))
            continue;
        if (SyntaxHighlighter::isFolded(b))
            return;
        highlighter->foldBlock(b);
        // The cursor moves to the header, since updateCursor opens any fold that hides the
        // cursor's line.
        if (b != current)
            setTextCursor(QTextCursor(b));
        viewport()->update();
        margin->update();
        updateScrollBars();
        return;
    }
}

// Acts only on the cursor's own line, which must be a folded header.
void SyntaxTextEdit::unfoldCurrentLine()
{
    const QTextBlock current = textCursor().block();
    if (SyntaxHighlighter::isFolded(current) && highlighter->isFoldable(current)) {
        highlighter->unfoldBlock(current);
        viewport()->update();
        margin->update();
        updateScrollBars();
    }
}

void SyntaxTextEdit::foldAll()
{
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
        // The walk also visits lines just hidden, so nested regions are folded too and stay closed
        // when the outer one is opened.
        if (highlighter->isFoldable(b))
            highlighter->foldBlock(b);
    }
    QTextBlock visible = textCursor().block();
    // Looks upwards for the nearest line still shown; a cursor left on a hidden line would make
    // updateCursor open folds again.
    while (visible.isValid() && !visible.isVisible())
        visible = visible.previous();
    if (visible.isValid())
        setTextCursor(QTextCursor(visible));
    viewport()->update();
    margin->update();
    updateScrollBars();
    ensureCursorVisible();
}

void SyntaxTextEdit::unfoldAll()
{
    // Clears every block without asking whether it is foldable, so marks and hidden lines left
    // from vanished regions are reset as well.
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
        SyntaxHighlighter::setFolded(b, false);
        SyntaxHighlighter::hideBlock(b, false);
    }
    viewport()->update();
    margin->update();
    updateScrollBars();
    ensureCursorVisible();
}
