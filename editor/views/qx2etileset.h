#pragma once

#include "graphicindex.h"
#include "tile.h"

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <cstdint>

class QPainter;

// One loaded tileset: the texts of a .tis file, its tile size and the 256
// graphics cut from its sheet. Every picture of a tile the editor shows is
// drawn here, in unscaled tile pixels; callers scale the painter.
class QX2ETileset : public QObject {
    Q_OBJECT

public:
    explicit QX2ETileset(QObject* parent = nullptr);
    ~QX2ETileset() override;

    // False when the file is not a tileset (wrong magic) or carries no
    // sheet; throws qxl::IOError when it cannot be read or is damaged.
    bool load(const QString& path);

    void drawAt(QPainter& painter, int x, int y, const qx2::Tile* tile, bool allLayers) const;
    void drawLayer(QPainter& painter, int x, int y, const qx2::Tile* layer, bool layered) const;
    void drawWires(QPainter& painter, int x, int y, uint32_t modifier, qx2::GraphicIndex base) const;
    void drawArrow(QPainter& painter, int x, int y, qx2::Tile::Direction direction) const;
    void drawTracks(QPainter& painter, int x, int y, uint32_t modifier) const;
    void drawGlyph(QPainter& painter, int x, int y, uint32_t code) const;
    QIcon getIcon(const qx2::Tile* tile) const;

    static QString baseName(qx2::Tile::Type type);
    static QString getName(const qx2::Tile* tile);

    QString name;
    QString filename;
    QString description;
    int tileSize = 0;
    double displayScale = 1.0;
    QPixmap graphics[qx2::GfxCount];
};
