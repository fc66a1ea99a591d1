#include "prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

Prompts*& Installed()
{
    static Prompts* prompts = nullptr;
    return prompts;
}

// Box texts carry file names and texts from files: shown as written, never
// read as markup.
QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

}

QString Prompts::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString Prompts::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter, const QString& defaultSuffix)
{
    if (defaultSuffix.isEmpty())
        return QFileDialog::getSaveFileName(parent, caption, folder, filter);
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void Prompts::critical(QWidget* parent, const QString& title, const QString& text)
{
    ShowBox(QMessageBox::Critical, parent, title, text, QMessageBox::Ok);
}

void Prompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    ShowBox(QMessageBox::Warning, parent, title, text, QMessageBox::Ok);
}

QString Prompts::existingDirectory(QWidget* parent, const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

void Prompts::information(QWidget* parent, const QString& title, const QString& text)
{
    ShowBox(QMessageBox::Information, parent, title, text, QMessageBox::Ok);
}

QMessageBox::StandardButton Prompts::question(QWidget* parent, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    return ShowBox(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

bool Prompts::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    return ShowBox(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool Prompts::inputDouble(QWidget* parent, const QString& title, const QString& label, double value,
                          double minimum, double maximum, int decimals, double* result)
{
    bool ok = false;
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

void Prompts::Install(Prompts* prompts)
{
    Installed() = prompts;
}
