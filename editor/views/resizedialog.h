#pragma once

#include <QDialog>

class QSpinBox;

// Asks for a new map width and height.
class ResizeDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int MinimumSize = 10;
    static constexpr int MaximumSize = 100;

    explicit ResizeDialog(const QSize& currentSize, QWidget* parent = nullptr);

    QSize requestedSize() const;

private:
    QSpinBox* widthSpin = nullptr;
    QSpinBox* heightSpin = nullptr;
};
