/*
 * Shows a palette of tiles and turns a mouse press into a signal carrying the tile that was hit.
 * The widget owns the tiles and its items hold pointers to them, so setTiles replaces both
 * together. New items have no icons until setTileImages runs, so call that after setTiles.
 */
#include "tilelistwidget.h"

#include "qx2etileset.h"

#include <QMouseEvent>

using qx2::Tile;

namespace {

int TileMetaType()
{
    // The function-local static registers the type once and keeps the id for the comparison in
    // tile().
    static const int id = qRegisterMetaType<const Tile*>("const qx2::Tile*");
    return id;
}

}

void TileListWidget::setTiles(std::vector<Tile> newTiles)
{
    // The old items point into the tiles about to be released.
    clear();
    tiles = std::move(newTiles);
    TileMetaType();
    for (const Tile& t : tiles) {
        auto* item = new QListWidgetItem(QX2ETileset::getName(&t), this);
        item->setData(Qt::UserRole, QVariant::fromValue<const Tile*>(&t));
    }
}

const Tile* TileListWidget::tile(int row) const
{
    const QListWidgetItem* it = item(row);
    if (!it)
        return nullptr;
    const QVariant value = it->data(Qt::UserRole);
    // An item holding other data yields null instead of a misread pointer.
    if (value.userType() != TileMetaType())
        return nullptr;
    return value.value<const Tile*>();
}

void TileListWidget::setTileImages(QX2ETileset* tileset)
{
    if (!tileset)
        return;
    const int s = int(tileset->tileSize * tileset->displayScale);
    setIconSize(QSize(s, s));
    for (int r = 0; r < count(); ++r) {
        if (const Tile* t = tile(r))
            item(r)->setIcon(tileset->getIcon(t));
    }
}

void TileListWidget::mousePressEvent(QMouseEvent* event)
{
    // Must run first, because the base class makes the pressed item current. Buttons other than
    // left and right emit nothing.
    QListWidget::mousePressEvent(event);
    QListWidgetItem* current = currentItem();
    if (!current)
        return;
    if (const Tile* t = tile(row(current))) {
        if (event->button() == Qt::RightButton)
            emit tileSelectedRight(*t);
        else if (event->button() == Qt::LeftButton)
            emit tileSelectedLeft(*t);
    }
    // A palette has no selection of its own: the choice lives in the main window.
    setCurrentItem(nullptr);
    clearSelection();
}
