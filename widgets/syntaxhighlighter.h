#pragma once

#include <KSyntaxHighlighting/SyntaxHighlighter>

#include <QTextBlock>

class QTextDocument;

// The code editor's highlighter: the library's highlighting plus the fold
// model (syntax regions, or indentation when the definition asks for it)
// and the colouring of whitespace runs. Fold state lives in the document,
// read and set through isFolded and setFolded.
class SyntaxHighlighter : public KSyntaxHighlighting::SyntaxHighlighter {
public:
    explicit SyntaxHighlighter(QTextDocument* document);
    ~SyntaxHighlighter() override;

    // Tab width in characters for leadingIndentation; at least 1.
    int tabWidth = 4;

    bool isFoldable(const QTextBlock& block) const;
    QTextBlock findFoldEnd(const QTextBlock& block) const;
    bool foldContains(const QTextBlock& header, const QTextBlock& block) const;
    void foldBlock(QTextBlock header) const;
    void unfoldBlock(QTextBlock header) const;
    static void hideBlock(QTextBlock block, bool hide);
    static bool isFolded(const QTextBlock& block);
    static void setFolded(QTextBlock block, bool folded);
    int leadingIndentation(const QString& text, int* count = nullptr) const;

protected:
    void highlightBlock(const QString& text) override;
};
