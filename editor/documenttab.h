#pragma once

#include <QFlags>
#include <QObject>
#include <QString>

class QWidget;

// One open document of the main window, a map or a game script, as the
// window routes file and edit actions to it: the window never asks which
// kind of document a tab holds. A document is a child of its tab's page.
class DocumentTab : public QObject {
    Q_OBJECT

public:
    enum StandardAction {
        Cut = 0x1,
        Copy = 0x2,
        Paste = 0x4,
        Clear = 0x8,
        Undo = 0x10,
        Redo = 0x20,
    };
    Q_DECLARE_FLAGS(StandardActions, StandardAction)

    // What the window's dialogs and boxes say of one kind of document.
    struct Kind {
        QString saveCaption;  // of the save dialog
        QString filter;       // of the save dialog
        QString suffix;       // given to a name typed without one
        QString closeTitle;   // of the question before an unsaved tab closes
        QString untitledName; // in that question, for a document never saved
    };

    explicit DocumentTab(QWidget* page);

    // The document that a tab's page shows; null for none.
    static DocumentTab* of(QWidget* page);
    QWidget* page() const;

    virtual const Kind& kind() const = 0;

    // The canonical path of the document's file; empty when never saved.
    virtual QString fileName() const = 0;
    // Kept canonical, as for an opened file, so that opening the file
    // again finds this tab.
    virtual void setFileName(const QString& path) = 0;
    virtual bool isModified() const = 0;
    virtual void setClean() = 0;
    // Writes the document whole to path; false after a box that says why.
    virtual bool writeTo(const QString& path) = 0;

    virtual StandardActions enabledActions() const = 0;
    virtual void perform(StandardAction action) = 0;
    // Finds again whether the clipboard holds what Paste takes, for
    // enabledActions: asking the clipboard may wait on the program that
    // owns it, so it is asked only when the clipboard or the tab changes.
    void refreshPaste();

    // The text of the window's position label; null when the document
    // shows none.
    virtual QString positionText() const;

    // The tab's title with or without the mark of unsaved changes.
    static QString markedTitle(const QString& title, bool unsaved);

protected:
    virtual bool clipboardFits() const = 0;
    bool pasteFits() const { return m_pasteFits; }

signals:
    void enabledActionsChanged();
    void modifiedChanged(bool modified);
    void positionChanged();

private:
    bool m_pasteFits = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DocumentTab::StandardActions)
