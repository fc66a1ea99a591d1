#pragma once

#include "tile.h"

#include <QWidget>

#include <vector>

class QX2ETileset;

// The fixed grid of every placeable tile, 9 to a row, or of the glyphs.
class BigTileWidget : public QWidget {
    Q_OBJECT

public:
    enum ViewType {
        ViewTiles = 0,
        ViewGlyphs = 1,
    };

    static constexpr int Columns = 9;

    explicit BigTileWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    void setTileset(QX2ETileset* newTileset);
    void setView(ViewType newView);

signals:
    // The tile lives in this widget's list: receivers copy it at once.
    void tileSelectedLeft(const qx2::Tile& tile);
    void tileSelectedRight(const qx2::Tile& tile);

public slots:
    void rotateLeft();
    void rotateRight();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int tileExtent() const;
    // The entry under a widget position, or null for none.
    const qx2::Tile* tileAt(const QPoint& pos) const;
    const std::vector<qx2::Tile>& shownTiles() const;

    QX2ETileset* tileset = nullptr;
    std::vector<qx2::Tile> tiles;
    std::vector<qx2::Tile> glyphs;
    ViewType view = ViewTiles;
};
