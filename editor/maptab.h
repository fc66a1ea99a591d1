#pragma once

#include "documenttab.h"

class QScrollArea;
class QX2EditorWidget;
class TesslarMain;

// A map open in a tab: the tab's page is a scroll area around the map
// view. Cut, Copy, Paste and Clear move blocks of cells through the system
// clipboard, with the clue texts of the clue tiles among them.
class MapTab : public DocumentTab {
    Q_OBJECT

public:
    MapTab(TesslarMain* window, QScrollArea* page, QX2EditorWidget* view);

    QX2EditorWidget* view() const { return m_view; }

    const Kind& kind() const override;
    QString fileName() const override;
    void setFileName(const QString& path) override;
    bool isModified() const override;
    void setClean() override;
    bool writeTo(const QString& path) override;
    StandardActions enabledActions() const override;
    void perform(StandardAction action) override;

signals:
    // An edit action changed the map: the properties dock shows it again.
    void mapEdited();

protected:
    bool clipboardFits() const override;

private:
    // Puts the selected cells on the clipboard; false when nothing was put
    // there (no selection, or an error that was shown).
    bool copySelection();
    void clearSelection();
    void paste();

    TesslarMain* m_window;
    QX2EditorWidget* m_view;
};
