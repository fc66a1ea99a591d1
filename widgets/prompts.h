#pragma once

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

// Every modal box and file dialog of both programs' windows goes through
// here, so that a test can answer them without a user.
class Prompts {
public:
    virtual ~Prompts() = default;

    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& folder);
    virtual void critical(QWidget* parent, const QString& title, const QString& text);
    virtual void warning(QWidget* parent, const QString& title, const QString& text);
    virtual void information(QWidget* parent, const QString& title, const QString& text);
    // A question with the buttons Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text);
    // A question with the given buttons; the button chosen, or Cancel when
    // the box was closed.
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton);

    // A number typed into a box; false when the box was cancelled, and then
    // *result is left alone.
    virtual bool inputDouble(QWidget* parent, const QString& title, const QString& label, double value,
                             double minimum, double maximum, int decimals, double* result);

    // Runs a modal dialog that the caller has built and filled; its result
    // code (QDialog::Accepted or Rejected).
    virtual int runDialog(QDialog* dialog);

    static Prompts& Current();
    // Null brings back the boxes of the desktop. The caller keeps ownership.
    static void Install(Prompts* prompts);
};
