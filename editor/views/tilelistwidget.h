#pragma once

#include "tile.h"

#include <QListWidget>
#include <QMetaType>

#include <vector>

class QX2ETileset;

// One page of named tile icons. Each item refers to its tile by address,
// so the tile list is never resized once the items exist.
class TileListWidget : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    void setTiles(std::vector<qx2::Tile> newTiles);
    const qx2::Tile* tile(int row) const;

signals:
    // The tile lives in this widget's list: receivers copy it at once.
    void tileSelectedLeft(const qx2::Tile& tile);
    void tileSelectedRight(const qx2::Tile& tile);

public slots:
    void setTileImages(QX2ETileset* tileset);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<qx2::Tile> tiles;
};

Q_DECLARE_METATYPE(const qx2::Tile*)
