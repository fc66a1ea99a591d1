/*
 * Stacks an AboutWidget above a single OK button and holds no state; pressing OK runs accept(),
 * which ends the caller's exec().
 */
#include "aboutdialog.h"

#include "aboutwidget.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QVBoxLayout>

AboutDialog::AboutDialog(const QString& name, const QPixmap& pixmap, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("About %1").arg(name));
    // The icon comes with the program's resources; without it the window
    // keeps the application's icon.
    const QIcon icon(QStringLiteral(":/res/help-about.png"));
    if (!icon.isNull())
        setWindowIcon(icon);

    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(new AboutWidget(name, pixmap, this));

    // OK is the only button, so accepted is the only signal of the box to connect; Escape closes
    // the dialog through QDialog itself.
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}
