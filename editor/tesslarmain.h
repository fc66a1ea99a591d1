#pragma once

#include "tile.h"

#include <QMainWindow>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <exception>
#include <utility>

class DocumentTab;
class EditorTabWidget;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDir;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSpinBox;
class QX2EditorWidget;
class QX2ETileset;
class QX2ScriptEditor;

namespace qx2 {
class Map;
class MapData;
}

// Clipboard formats of a block of map cells: the editor's own payload and
// the first release's map section.
namespace ClipboardFormat {
inline constexpr char MapData[] = "Tesslar MapData";
inline constexpr char MapSection[] = "DUROZIRA MAPSECT";
}

// The map editor's main window: one tab per open map or game script, the
// game, map property and palette docks, and the state that all map tabs
// share (tool, tiles, zoom and tileset).
class TesslarMain : public QMainWindow {
    Q_OBJECT

public:
    // Numbers of the actions in m_actions; the order is the menus' order,
    // except Undo and Redo, which follow Clear.
    enum ActionNumber {
        ActNewMap = 0,
        ActNewScript,
        ActOpen,
        ActImportQX1,
        ActSave,
        ActSaveAs,
        ActCloseTab,
        ActCloseGame,
        ActReport,
        ActExit,
        ActSelect, // 10
        ActCut,
        ActCopy,
        ActPaste,
        ActClear,
        ActUndo, // 15
        ActRedo,
        ActPencil, // 17
        ActLine,
        ActRect,
        ActBox,
        ActFlood,
        ActPathMaker, // 22
        ActWires,
        ActHints,
        ActInspect,
        ActToggle, // 26
        ActViewViewport,
        ActViewMonsterPaths,
        ActZoom200, // 29
        ActZoom150,
        ActZoom100,
        ActZoom75,
        ActZoom50,
        ActZoom25,
        ActZoom12,
        ActZoomCustom,
        ActZoomFit, // 37
        ActTestQX2,
        ActTestPixa,
        ActSetupTesting, // 40
        ActAbout,
        ActScriptReference,
        ActReloadScript,
        ActEditScript, // 44
        ActionCount
    };

    // The range of the custom zoom; a stored factor outside it (other than
    // 0, fit to window) is not used.
    static constexpr double MinimumZoom = 0.025;
    static constexpr double MaximumZoom = 8.0;

    // Ends the process with status 1 when no tileset is found.
    explicit TesslarMain(QWidget* parent = nullptr);
    ~TesslarMain() override;

    // ---- Program entry and document tabs ----
    QX2EditorWidget* addEditor(qx2::Map* map, const QString& fileName, bool floating);
    QX2ScriptEditor* addScriptEditor(const QString& fileName);
    QX2EditorWidget* getEditorAt(int index) const;
    QX2ScriptEditor* getScriptEditorAt(int index) const;
    QX2EditorWidget* currentEditor() const;
    QX2ScriptEditor* currentScriptEditor() const;
    // The document of a tab, whichever its kind; null for no tab.
    DocumentTab* tabAt(int index) const;
    DocumentTab* currentTab() const;
    void closeAllTabs();

public slots:
    void onTabClosed(int index);
    void onTabChanged(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onAboutAction();
    void onScriptReference();

private:
    bool hasUnsavedChanges(int index) const;
    void markUnsaved(QWidget* page, bool unsaved);
    // The tab's title without the unsaved mark.
    QString documentTitle(int index) const;
    // The document's file name; empty for an unsaved document or no document.
    QString documentFileName(int index) const;
    // The current document's position label, or none.
    void showPosition();
    // In fit mode, zooms the current map to fill the tab.
    void fitZoom();
    // Connects what every document tab tells the window.
    void connectTab(DocumentTab* tab);
    // Says why text typed or pasted into `where` was not taken.
    void refuseText(QWidget* where, const QString& message);

    EditorTabWidget* m_editorTabs = nullptr;
    QLabel* m_positionLabel = nullptr;

    // ---- Opening, saving and recent files ----
public:
    void loadFile(const QString& path);
    bool loadMap(const QString& path, bool floating);
    void editScript(const QString& path);
    void createNewMap();
    void createNewScript();
    bool saveTab(int index);
    bool saveTabAs(int index);
    bool saveMap(qx2::Map* map, const QString& path);
    bool saveScript(const QString& text, const QString& path);
    void populateRecentFiles();

public slots:
    void onOpenAction();
    void onSaveAction();
    void onSaveAsAction();

private:
    // Makes current the map tab (or script tab) that shows the existing
    // file at path; false when there is none.
    bool showOpenTab(const QString& path, bool script);
    // Another tab than `index` whose document is the file at path; -1 when none.
    int tabShowingFile(const QString& path, int index) const;
    // Puts the path at the top of the recent-file list and rebuilds the menu.
    void rememberRecentFile(const QString& path);
    // The message of a data-layer error, or what another exception says.
    static QString errorText(const std::exception& e);
    // Runs a user's edit; what it throws is shown in a box, by when the
    // edit's steps have put the map back. False when it threw: nothing is
    // thrown out of a slot.
    template <typename Edit>
    bool guarded(Edit edit);
    void showFailure(const std::exception& error);

    QMenu* m_recentMenu = nullptr;

    // ---- Game dock ----
public:
    bool loadScript(const QString& path);
    void loadEditorForItem(QListWidgetItem* item);

public slots:
    void setGameName(const QString& name, const QString& fileName = QString());
    void closeScript();

private:
    // One list entry per map statement, titled from the map file.
    void addMapItem(int level, const QString& mapPath);

    QDockWidget* m_gameDock = nullptr;
    QWidget* m_gamePanel = nullptr;
    QLabel* m_gameHeader = nullptr;
    QListWidget* m_mapList = nullptr;
    QString m_currentGameScript; // empty: no game script loaded

    // ---- QX1 import ----
public slots:
    void onImportQX1Action();

    // ---- Map properties dock ----
public slots:
    void updateCounters(const qx2::MapData& mapData);
    void updateMapProperties(qx2::Map* map);
    void onTitleChanged(const QString& text);
    void onAuthorChanged(const QString& text);
    void onLockChanged(const QString& text);
    void onEditorVersionChanged(const QString& text);
    void onTimeLimitChanged(int value);
    void onViewportChanged();
    void onBlobPatternChanged();
    void onHideLogicChanged();
    void onQX1BootsChanged();
    void onReadOnlyChanged();
    void onClueChanged();
    void onNoteChanged();
    void onResizeMap();
    void onMapPropsShown(bool visible);

private:
    QDockWidget* m_mapPropsDock = nullptr;
    QWidget* m_mapPropsPanel = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QLineEdit* m_authorEdit = nullptr;
    QLineEdit* m_lockEdit = nullptr;
    QLineEdit* m_versionEdit = nullptr;
    QLineEdit* m_sizeEdit = nullptr;
    QLineEdit* m_quibsEdit = nullptr;
    QLineEdit* m_pointsEdit = nullptr;
    QSpinBox* m_timeLimitSpin = nullptr;
    QComboBox* m_viewCombo = nullptr;
    QComboBox* m_blobsCombo = nullptr;
    QCheckBox* m_hideLogicCheck = nullptr;
    QCheckBox* m_qx1BootsCheck = nullptr;
    QCheckBox* m_readOnlyCheck = nullptr;
    QX2ScriptEditor* m_clueEditor = nullptr;
    QX2ScriptEditor* m_notesEditor = nullptr;
    // The map view that a dock widget's change edits; null while the dock
    // is being filled or no map tab is current.
    QX2EditorWidget* propsTarget() const;
    bool m_fillingMapProps = false;
    // The clue and the notes as the last fill took them from the map, and
    // as their editors then read: an editor cannot hold every character (a
    // carriage return, a no-break space), so its text read as it was
    // filled stands for the value it was filled from.
    struct FilledText {
        std::string value;
        QString shown;
    };
    FilledText m_filledClue;
    FilledText m_filledNote;
    // A fill asked for inside an open step or while the dock is not shown,
    // done when the step closes or the dock is shown.
    bool m_propsRefreshPending = false;
    bool m_mapPropsShown = true;

    // ---- Clipboard and edit actions ----
public slots:
    void onClipboardDataChanged();
    void onCutAction();
    void onCopyAction();
    void onPasteAction();
    void onClearAction();
    void onUndoAction();
    void onRedoAction();

private:
    // The edit actions as the current document allows them.
    void updateEditActions();
    // A DocumentTab::StandardAction on the current document.
    void performEditAction(int action);

    // ---- Drawing tools, tile selection and zoom ----
public slots:
    void onSelectToggled(bool checked);
    void onDrawPencilAction(bool checked);
    void onDrawLineAction(bool checked);
    void onDrawRectAction(bool checked);
    void onDrawFillAction(bool checked);
    void onDrawFloodAction(bool checked);
    void onPathMakerAction(bool checked);
    void onDrawWireAction(bool checked);
    void onInspectHints(bool checked);
    void onInspectTiles(bool checked);
    void onToggleGreensAction();
    void onViewViewportToggled(bool checked);
    void onViewMonsterPathsToggled(bool checked);
    void onTilePicked(int x, int y);
    void setZoomFactor(double factor);
    void onZoomCust();
    void onZoomFit();
    void setLeftTile(const qx2::Tile& tile);
    void setRightTile(const qx2::Tile& tile);

signals:
    // The tile is the window's own member: receivers copy it.
    void leftTileChanged(const qx2::Tile& tile);
    void rightTileChanged(const qx2::Tile& tile);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The big palette has already turned its own tiles when these run.
    void onRotateLeft();
    void onRotateRight();

private:
    // The tool actions' groups, their places in a menu or toolbar and their
    // connections, all from the one table of tools.
    void createToolGroups();
    void addToolActions(QWidget* menuOrToolbar);
    void connectTools();
    // A drawing tool or a special mode switched on or off by its action.
    void chooseTool(int action, bool checked);
    void chooseDrawTool(int action, int mode, bool checked);
    void chooseSpecialMode(int action, int mode, bool checked);
    void setPaintFlagOfAllViews(int flag, bool on);
    // Both tiles turned the same way, each through setLeftTile/setRightTile.
    void rotateTiles(void (qx2::Tile::*turn)());

    QAction* m_actions[ActionCount] = {};
    QActionGroup* m_drawToolGroup = nullptr;
    QActionGroup* m_modeToolGroup = nullptr;
    int m_currentDrawAction = ActPencil;
    int m_currentDrawMode = 0; // QX2EditorWidget::DrawMode of the checked tool
    double m_zoomFactor = 1.0; // 0: fit to window
    qx2::Tile m_leftTile;
    qx2::Tile m_rightTile;

    // ---- Tilesets ----
public:
    void populateTilesets();
    void registerTileset(const QString& path);
    void loadTileset(QX2ETileset* tileset);
    // The folders searched, in order; a missing one is skipped.
    static QStringList tilesetFolders();

public slots:
    void onTilesetMenu(QAction* action);

signals:
    void tilesetChanged(QX2ETileset* tileset);

private:
    void setTileScale(int scale);

    QMenu* m_tilesetMenu = nullptr;
    QActionGroup* m_tilesetGroup = nullptr;
    QActionGroup* m_scaleGroup = nullptr;
    QX2ETileset* m_currentTileset = nullptr; // a child of the window

    // ---- HTML report ----
public slots:
    void onReportAction();

private:
    void writeReport(const QString& reportPath);
    // The page's section of one map, whose picture is at imageRef.
    QByteArray reportSection(int number, const qx2::Map& map, const QString& imageRef) const;
    // What the report is written from; a change while it runs stops it.
    QStringList reportInputs() const;

    bool m_reportRunning = false;

    // ---- Playtest and browser-player test ----
public slots:
    void onTestQuibs2();
    void onTestPixa();
    void onProcessError(QProcess::ProcessError error);
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    // Before the window closes: false keeps it open. While a playtest runs
    // the user is asked; closing anyway stops the game and cleans up.
    bool confirmStopPlaytest();
    // At start: puts back a save list that an interrupted playtest left aside.
    void restoreInterruptedPlaytest();
    // Why a save list kept aside by an interrupted playtest was not put back.
    static QString keptListText(const QDir& games);
    void cleanUpPlaytest();

    QProcess* m_testProcess = nullptr;
    QString m_gameFolder;

    // ---- Construction ----
private:
    void createActions();
    void createDocks();
    void createGameDock();
    void createMapPropsDock();
    QDockWidget* createSortedTilesDock();
    QDockWidget* createAllTilesDock();
    void createMenus();
    void createToolbars();
    void connectWindow();
    void restoreWindowSettings();
    void placeFloatingDocks();
    void chooseStartTileset();
    void checkZoomAction();
    void checkScaleAction();

    friend struct MainWindowProbe; // lets the tests read the window's state
};

template <typename Edit>
bool TesslarMain::guarded(Edit edit)
{
    try {
        edit();
        return true;
    } catch (const std::exception& error) {
        showFailure(error);
    }
    return false;
}

// The quib and point counters of the map properties dock and the report.
QString formatQuibs(const std::pair<int, int>& quibs);
QString formatPoints(const std::pair<int, int>& points);

// Unchecks every action of the group but `except` (null: all of them).
void uncheckGroupExcept(QActionGroup* group, QAction* except);
