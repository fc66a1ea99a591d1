#pragma once

#include "tile.h"

#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QSpinBox;
class QToolBar;
class QX2ETileset;

// Shows one map cell as its stack of layers and edits every field of
// every layer. Works on its own copy: the caller reads `tile` after exec()
// returns Accepted and stores it in the cell.
class TileInspector : public QDialog {
    Q_OBJECT

public:
    explicit TileInspector(QWidget* parent = nullptr);
    ~TileInspector() override;

    void setTileset(QX2ETileset* newTileset);
    void loadTile(const qx2::Tile& cell);

    void createLayerAbove();
    void removeLayer();
    void moveLayerUp();
    void moveLayerDown();
    // Exchanges layers n and n + 1; -1 means the current row.
    void swapLayers(int n);
    void addLayers(const qx2::Tile* first);
    // The layer at an index (0 is the top), or null past the terrain.
    qx2::Tile* tileLayer(int index);

public slots:
    void tryAccept();
    void onChangeLayer(int row);
    void setTileType(int type);
    void setTileModifier(int value);
    void setTileDirection(int value);
    void onChangeFlag(unsigned char bit, bool on);

private:
    void syncTypeSpin(int index);
    void syncDirectionSpin(int index);
    // Applies a field change to the current layer unless the controls are being filled.
    void changeCurrentLayer(const std::function<void(qx2::Tile&)>& change);
    void refreshRow(int row);
    void rebuildList(int row);
    void updateMoveActions(int row);
    bool canSwap(int n);

    QListWidget* layerList = nullptr;
    QX2ETileset* tileset = nullptr;

public:
    qx2::Tile tile;

private:
    bool updating = false;
    QComboBox* typeCombo = nullptr;
    QSpinBox* typeSpin = nullptr;
    QSpinBox* modifierSpin = nullptr;
    QComboBox* directionCombo = nullptr;
    QSpinBox* directionSpin = nullptr;
    QGroupBox* flagsGroup = nullptr;
    QCheckBox* flagBoxes[8] = {};
    QAction* addLayerAction = nullptr;
    QAction* removeLayerAction = nullptr;
    QAction* moveUpAction = nullptr;
    QAction* moveDownAction = nullptr;
    QToolBar* toolBar = nullptr;
};
