/*
 * Extends Qt's plain-text widget into an editor whose look and behaviour follow from state held in
 * one object. On/off options are mostly bits in a single word, which inline getters test, while
 * widths, colours and fold pixmaps are separate members. Brace and search highlights are held in
 * two lists of extra selections. The update slots take no new settings, so they work from what the
 * editor already holds, and a setting has to be stored before its update runs.
 */
#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>

// Used here only through pointers and references, so declarations are enough; code that calls into
// these types needs their full headers.
class QPrinter;
class QRegularExpressionMatch;
class SyntaxHighlighter;

namespace KSyntaxHighlighting {
class Definition;
class Repository;
class Theme;
}

// A plain-text code editor: syntax highlighting, a margin with line numbers
// and fold markers, code folding, current-line band, indent guides, long-line
// edge, visible whitespace, zoom, printing, editing keys and live search.
// Every setting is off or at its default until the owner switches it on.
class SyntaxTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    // Being nested, it has access to the editor's private colours, flags and pixmaps.
    class LineMargin;

    struct SearchParams {
        QString text;
        bool caseSensitive = false;
        bool wholeWord = false;
        bool regex = false;
    };

    // Each value is a separate bit, so options combine freely: line numbers with folding is 0x01 |
    // 0x80 = 0x81, and testing 0x80 in that gives true. The next free bit is 0x100.
    enum Flag : unsigned int {
        FlagLineNumbers = 0x01,
        FlagAutoIndent = 0x02,
        FlagMatchBraces = 0x04,
        FlagCurrentLine = 0x08,
        FlagIndentGuides = 0x10,
        FlagLongLineEdge = 0x20,
        FlagExternalUndoRedo = 0x40,
        FlagFolding = 0x80,
    };

    // The setter and the stored field use plain int, so the compiler does not reject a number
    // outside these three.
    enum IndentationMode {
        IndentSpaces = 0,
        IndentTabs = 1,
        IndentMixed = 2,
    };

    explicit SyntaxTextEdit(QWidget* parent = nullptr);
    ~SyntaxTextEdit() override;

    static KSyntaxHighlighting::Repository* syntaxRepo();
    static const KSyntaxHighlighting::Definition& nullSyntax();

    void setSyntax(const KSyntaxHighlighting::Definition& syntax);
    QString syntaxName() const;
    void setTheme(const KSyntaxHighlighting::Theme& theme);
    QString themeName() const;

    bool showLineNumbers() const { return flags & FlagLineNumbers; }
    void setShowLineNumbers(bool show);
    bool autoIndent() const { return flags & FlagAutoIndent; }
    void setAutoIndent(bool on);
    bool matchBraces() const { return flags & FlagMatchBraces; }
    void setMatchBraces(bool on);
    bool highlightCurrentLine() const { return flags & FlagCurrentLine; }
    void setHighlightCurrentLine(bool on);
    bool showIndentGuides() const { return flags & FlagIndentGuides; }
    void setShowIndentGuides(bool show);
    bool showLongLineEdge() const { return flags & FlagLongLineEdge; }
    void setShowLongLineEdge(bool show);
    bool externalUndoRedo() const { return flags & FlagExternalUndoRedo; }
    void setExternalUndoRedo(bool on);
    bool showFolding() const { return flags & FlagFolding; }
    void setShowFolding(bool show);

    void setTabWidth(int width);
    void setIndentWidth(int width);
    void setIndentationMode(int mode);
    void setLongLineWidth(int width);
    bool showWhitespace() const;
    void setShowWhitespace(bool show);
    bool wordWrap() const;
    void setWordWrap(bool wrap);
    bool scrollPastEndOfFile() const;
    void setScrollPastEndOfFile(bool scroll);

    void setDefaultFont(const QFont& font);
    QFont defaultFont() const;

    int lineMarginWidth() const;
    // Relayout after blocks were hidden or shown.
    void updateScrollBars();

    void deleteSelection();
    void deleteLines();
    void moveLines(QTextCursor::MoveOperation op);
    int textColumn(const QString& line, int position) const;
    void moveCursorTo(int line, int column);
    void smartHome(QTextCursor::MoveMode mode);
    void smartEnd(QTextCursor::MoveMode mode);

    // Being const, this leaves the editor's own cursor where it is; a caller applies the returned
    // cursor with setTextCursor to move there.
    QTextCursor textSearch(const QTextCursor& start, const SearchParams& params, bool acceptSame,
        bool backward, QRegularExpressionMatch* match) const;
    void setLiveSearch(const SearchParams& params);
    void clearLiveSearch();

signals:
    void undoRequested();
    void redoRequested();

public slots:
    void cutLines();
    void copyLines();
    void indentSelection();
    void outdentSelection();
    void foldCurrentLine();
    void unfoldCurrentLine();
    void foldAll();
    void unfoldAll();
    void zoomIn();
    void zoomOut();
    void zoomReset();
    void printDocument(QPrinter* printer);
    void updateMargins();
    // The parameters match QPlainTextEdit::updateRequest: the area to repaint and the pixels
    // scrolled vertically, where dy is 0 if nothing scrolled.
    void updateLineNumbers(const QRect& rect, int dy);
    void updateCursor();
    void updateTabMetrics();
    void updateTextMetrics();
    void updateLiveSearch();
    void updateExtraSelections();

protected:
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Text is drawn on the viewport, so a QPainter used here must be opened on viewport(), not on
    // the widget itself.
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void setFlag(unsigned int flag, bool on);
    int indentStep() const;
    QString indentText(int width) const;
    void insertTab();
    void enterWithAutoIndent(QKeyEvent* e);
    void findMatchingBrace();

    LineMargin* margin;
    SyntaxHighlighter* highlighter;

    QColor marginBackground;
    QColor lineNumberColor;
    QColor foldRegionColor;
    QColor foldedMarkerColor;
    QColor currentLineColor;
    QColor currentLineNumberColor;
    QColor longLineBackground;
    QColor longLineEdgeColor;
    QColor longLineCurrentLine;
    QColor indentGuideColor;
    QColor searchHighlightColor;
    QColor braceMatchColor;
    QColor braceMismatchColor;

    int tabWidth = 4;
    int indentWidth = 4;
    int longLineWidth = 80;
    // Zero makes every inline flag getter return false.
    unsigned int flags = 0;
    int indentationMode = IndentSpaces;
    int defaultPointSize = 0;
    QPixmap openMarker;
    QPixmap foldedMarker;
    // Keeps the current parameters so that updateLiveSearch, which takes none, can run again.
    SearchParams liveSearch;
    // setExtraSelections replaces the whole list, so both lists must be joined before each call;
    // keeping them apart lets one change without recomputing the other.
    QList<QTextEdit::ExtraSelection> braceSelections;
    QList<QTextEdit::ExtraSelection> searchSelections;
};
