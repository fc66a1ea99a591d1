#pragma once

#include <QPlainTextEdit>

// Plain-text edit that never holds more than maxLength characters. An
// insertion by the user that would pass the maximum is refused whole
// before it reaches the document; text put in by the program is cut.
class LLTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LLTextEdit(QWidget* parent = nullptr);
    ~LLTextEdit() override;

    void setMaxLength(int length);

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int textLength() const;
    bool fits(int removed, int added) const;
    void onContentsChange(int position, int removed, int added);

    int maxLength;
};
