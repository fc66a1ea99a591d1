/*
 * Declares the script kind of document, which answers the window's questions and actions by way of
 * the editor it wraps.
 */
#pragma once

#include "documenttab.h"

class QX2ScriptEditor;
class TesslarMain;

// A game script open in a tab: the tab's page is its script editor.
class ScriptTab : public DocumentTab {
    Q_OBJECT

public:
    ScriptTab(TesslarMain* window, QX2ScriptEditor* editor);

    QX2ScriptEditor* editor() const { return m_editor; }

    const Kind& kind() const override;
    QString fileName() const override;
    void setFileName(const QString& path) override;
    bool isModified() const override;
    void setClean() override;
    bool writeTo(const QString& path) override;
    StandardActions enabledActions() const override;
    void perform(StandardAction action) override;
    QString positionText() const override;

protected:
    bool clipboardFits() const override;

private:
    TesslarMain* m_window;
    // The editor is this object's parent and deletes it, so the editor is not owned here.
    QX2ScriptEditor* m_editor;
};
