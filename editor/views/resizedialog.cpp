/*
 * Lays out a form that shows the current map size, offers one spin box per dimension and hands
 * back the chosen numbers. No map is touched here: the caller reads requestedSize() once the
 * dialog has closed. SizeSpin sets each box's limits and RangeLabel prints those same limits, so
 * text and behaviour cannot drift apart.
 */
#include "resizedialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// The range always holds the current value, so that OK on an untouched
// dialog leaves a map of any size as it is.
QSpinBox* SizeSpin(int current, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    // A width of 120 gives the range 10 to 120, and a width of 6 gives 6 to 100. The range has to
    // come before the value, because setValue clamps to the limits in force.
    spin->setRange(qMin(int(ResizeDialog::MinimumSize), current), qMax(int(ResizeDialog::MaximumSize), current));
    spin->setValue(current);
    return spin;
}

QLabel* RangeLabel(const QSpinBox* spin, QWidget* parent)
{
    return new QLabel(QStringLiteral("(%1 - %2)").arg(spin->minimum()).arg(spin->maximum()), parent);
}

}

ResizeDialog::ResizeDialog(const QSize& currentSize, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Resize Map"));

    widthSpin = SizeSpin(currentSize.width(), this);
    widthSpin->setObjectName(QStringLiteral("widthSpin"));
    heightSpin = SizeSpin(currentSize.height(), this);
    heightSpin->setObjectName(QStringLiteral("heightSpin"));

    auto* widthLabel = new QLabel(tr("New &Width: "), this);
    widthLabel->setBuddy(widthSpin);
    auto* heightLabel = new QLabel(tr("New &Height:"), this);
    heightLabel->setBuddy(heightSpin);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(new QLabel(tr("Current Size:"), this), 0, 0);
    grid->addWidget(new QLabel(tr("%1 x %2").arg(currentSize.width()).arg(currentSize.height()), this),
                    0, 1);
    grid->addWidget(widthLabel, 1, 0);
    grid->addWidget(widthSpin, 1, 1);
    grid->addWidget(RangeLabel(widthSpin, this), 1, 2);
    grid->addWidget(heightLabel, 2, 0);
    grid->addWidget(heightSpin, 2, 1);
    grid->addWidget(RangeLabel(heightSpin, this), 2, 2);
    grid->addWidget(buttons, 3, 0, 1, 3);
}

// Reads the boxes as they stand, even after Cancel, so check the result of exec() first.
QSize ResizeDialog::requestedSize() const
{
    return QSize(widthSpin->value(), heightSpin->value());
}
