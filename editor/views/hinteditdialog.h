#pragma once

#include <QDialog>
#include <QPlainTextEdit>

// Plain-text editor sized for about 20 characters by 8 lines.
class HintTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit HintTextEdit(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

// Edits the hint text of the clue tile at one cell.
class HintEditDialog : public QDialog {
    Q_OBJECT

public:
    HintEditDialog(int x, int y, QWidget* parent = nullptr);

    void setHintText(const QString& text);
    QString hintText() const;

private:
    HintTextEdit* hintEdit = nullptr;
};
