#pragma once

#include <QTabWidget>

// Tab widget of the open maps and scripts. Besides ordinary tabs it keeps
// at most one floating tab, a preview drawn in italics that the next
// preview replaces in place. Titles are shown literally: an ampersand in a
// file name never becomes a mnemonic.
class EditorTabWidget : public QTabWidget {
    Q_OBJECT

public:
    explicit EditorTabWidget(QWidget* parent = nullptr);
    ~EditorTabWidget() override;

    void addFloatingTab(QWidget* page, const QString& title);
    void promoteTab(int index);

    // The title as the caller gave it; the tab bar holds it escaped.
    void setTabText(int index, const QString& text);
    QString tabText(int index) const;
};
