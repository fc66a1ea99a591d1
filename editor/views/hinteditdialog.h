#pragma once

#include <QDialog>
#include <QPlainTextEdit>

// Plain-text editor sized for about 20 characters by 8 lines.
class HintTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit HintTextEdit(QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    // Typed, pasted or dropped text was not inserted: a map stores hints
    // as Latin-1, which lacks a character of it.
    void textRefused(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool refuses(const QString& text);
};

// Edits the hint text of the clue tile at one cell.
class HintEditDialog : public QDialog {
    Q_OBJECT

public:
    HintEditDialog(int x, int y, QWidget* parent = nullptr);

    void setHintText(const QString& text);
    QString hintText() const;

signals:
    void textRefused(const QString& message);

private:
    HintTextEdit* hintEdit = nullptr;
};
