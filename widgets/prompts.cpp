/*
 * Forwards each prompt to the matching static function of QFileDialog, QMessageBox or
 * QInputDialog, or to the dialog's own exec(), and blocks until the user answers. Callers reach
 * these through Current(), which returns the installed object if there is one and a plain Prompts
 * otherwise. A replacement overrides the methods it wants to answer and inherits the real boxes
 * for the rest.
 */
#include "prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// The one slot that Install writes and Current reads, returned by reference so that it can be
// assigned.
Prompts*& Installed()
{
    static Prompts* prompts = nullptr;
    return prompts;
}

}

QString Prompts::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter)
{
    // An empty string means that the user cancelled.
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString Prompts::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

void Prompts::critical(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

void Prompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

QString Prompts::existingDirectory(QWidget* parent, const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

void Prompts::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

QMessageBox::StandardButton Prompts::question(QWidget* parent, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

bool Prompts::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    // Closing the box with Escape counts as No.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool Prompts::inputDouble(QWidget* parent, const QString& title, const QString& label, double value,
                          double minimum, double maximum, int decimals, double* result)
{
    bool ok = false;
    // On cancel getDouble hands back the starting value, so only ok tells the two cases apart.
    const double typed = QInputDialog::getDouble(parent, title, label, value, minimum, maximum, decimals, &ok);
    if (ok)
        *result = typed;
    return ok;
}

int Prompts::runDialog(QDialog* dialog)
{
    return dialog->exec();
}

Prompts& Prompts::Current()
{
    static Prompts desktop;
    Prompts* installed = Installed();
    return installed ? *installed : desktop;
}

// Only the pointer is stored: a replacement must be uninstalled before it is destroyed, or
// Current() would return a dangling reference.
void Prompts::Install(Prompts* prompts)
{
    Installed() = prompts;
}
