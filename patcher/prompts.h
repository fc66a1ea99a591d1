#pragma once

#include <QString>

class QWidget;

namespace Hexmender {

// Every modal box and file dialog of the windows goes through here, so
// that a test can answer them without a user.
class Prompts {
public:
    virtual ~Prompts() = default;

    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
    virtual void critical(QWidget* parent, const QString& title, const QString& text);
    virtual void warning(QWidget* parent, const QString& title, const QString& text);
    // A question with the buttons Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text);

    static Prompts& Current();
    // Null brings back the boxes of the desktop. The caller keeps ownership.
    static void Install(Prompts* prompts);
};

}
