#pragma once

#include "mendsettings.h"

#include <QMainWindow>

class QStackedWidget;
class QTreeWidgetItem;

namespace Hexmender {
class MendPage;
class PageBitmap;
class PageGeneral;
class PageMenus;
class PageMisc;
class PageScores;
class PageSounds;
class PageStoryline;
}

// Hexmender's window: a tree of pages on the left, the page on the right
// and the tool bar under it. It keeps the stock values of the game for
// the pages' Default columns and the values last loaded or written.
class HexmenderMain : public QMainWindow {
    Q_OBJECT

public:
    explicit HexmenderMain(QWidget* parent = nullptr);
    ~HexmenderMain() override;

    // Opens an executable or a patch file, chosen by its suffix.
    void loadFile(const QString& path);

private slots:
    void onChangePage(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onLoadFromAction();
    void onSavePatchAction();
    void onWriteExeAction();
    void onResetAction();

private:
    void loadExecutable(const QString& path);
    void loadPatchFile(const QString& path);
    bool loadWith(const QString& path, bool (MendSettings::*reader)(const QString&), const QString& errorTitle);
    // Save Patch (false) or Write EXE (true) with what the pages override.
    void writeRecord(bool executable);
    // The Save Patch name with its suffix; empty when cancelled.
    QString patchFileName();
    void showValues();
    Hexmender::MendPage* page(int index) const;
    void addPageItem(QTreeWidgetItem* group, const QString& text, int index);

    QStackedWidget* pageStack;
    MendSettings stockSettings;
    MendSettings currentSettings;
    // What the executable last loaded or written holds: Write EXE leaves
    // the resources and the Glacix patch that the user did not change as
    // the file has them, as writing them again could undo the patch.
    MendSettings executableSettings;
    Hexmender::PageGeneral* generalPage;
    Hexmender::PageSounds* soundsPage;
    Hexmender::PageMenus* menusPage;
    Hexmender::PageStoryline* storyPage;
    Hexmender::PageScores* scoresPage;
    Hexmender::PageMisc* miscPage;
    Hexmender::PageBitmap* bitmapPages[7];
};
