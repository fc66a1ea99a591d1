#pragma once

#include "syntaxtextedit.h"

#include <QWidget>

// The strip left of the code editor's text: line numbers, fold markers and
// the extent of the fold under the mouse. A press on a number selects the
// line (dragging extends by whole lines); a press on a marker toggles.
class SyntaxTextEdit::LineMargin : public QWidget {
public:
    explicit LineMargin(SyntaxTextEdit* editor);
    ~LineMargin() override;

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void toggleFold(const QTextCursor& at);

    SyntaxTextEdit* editor;
    int dragAnchor = -1;
    int hoverBlock = -1;
};
