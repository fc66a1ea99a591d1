/*
 * Declares a small fixed-size frame that keeps its own copies of two tiles and paints them with a
 * tileset it does not own.
 */
#pragma once

#include "tile.h"

#include <QFrame>

class QX2ETileset;

// Preview of the left-button tile over the right-button one.
class LayerWidget : public QFrame {
    Q_OBJECT

public:
    explicit LayerWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    void setTileset(QX2ETileset* newTileset);
    void setUpper(const qx2::Tile& tile);
    void setLower(const qx2::Tile& tile);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Null until set; nothing is painted before then.
    QX2ETileset* tileset = nullptr;
    qx2::Tile upperTile;
    qx2::Tile lowerTile;
};
