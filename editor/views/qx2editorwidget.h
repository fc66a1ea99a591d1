#pragma once

#include "map.h"
#include "mapdata.h"
#include "tesslarhistory.h"
#include "tile.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class MapUndoCommand;
class QPainter;
class QUndoCommand;
class QUndoStack;
class QX2ETileset;

// The view of one map: exactly as large as the map drawn at the current
// zoom. It holds a reference on the map, draws it with a tileset, turns the
// mouse into edits and keeps the map's undo history. Every change of the
// map, its own or the main window's, runs between beginEdit and endEdit.
class QX2EditorWidget : public QWidget {
    Q_OBJECT

public:
    enum DrawMode {
        DrawPencil = 0,
        DrawLine = 1,
        DrawRect = 2,
        DrawFill = 3,
        DrawFlood = 4,
        DrawPathMaker = 5,
        DrawWires = 6,
        DrawInspectTile = 7,
        DrawInspectHint = 8,
        DrawSelect = 9,
    };

    // How putTile combines a tile with a cell; Shift gives merge, Control
    // replace.
    enum CombineMode {
        CombineSmart = 0,
        CombineMerge = 1,
        CombineReplace = 2,
    };

    // Bits of paintFlags.
    enum PaintFlag {
        ShowMonsterPaths = 1,
        ShowViewport = 2,
    };

    // No selection. Every test for an empty selection compares with this.
    static constexpr QRect SelectionNone { QPoint(-1, -1), QPoint(-3, -3) };

    explicit QX2EditorWidget(QWidget* parent = nullptr);
    ~QX2EditorWidget() override;

    QSize sizeHint() const override;

    // The tileset first, then the map: setMap needs a tileset.
    void setTileset(QX2ETileset* newTileset);
    void setMap(qx2::Map* newMap);
    void resizeMap(const QSize& size);

    // Edit steps: an edit opened while another is open folds into it; the
    // outermost endEdit pushes the step, the outermost cancelEdit drops it.
    void beginEdit(TesslarHistory::Type type);
    void endEdit();
    void cancelEdit();
    // Drops the open step, whatever its nesting, and puts the map back
    // where it started: for an edit that failed part-way. Throws nothing.
    void abortEdit() noexcept;
    void setClean();
    void resetClean();
    void updateForUndoCommand(const QUndoCommand* command);

    void setDrawMode(DrawMode mode);
    void setPaintFlag(int flag);
    void clearPaintFlag(int flag);

    // What the main window shows of the view's state.
    bool isEditOpen() const { return pendingEdit != nullptr; }
    DrawMode currentDrawMode() const { return drawMode; }
    double zoomFactor() const { return zoom; }
    QX2ETileset* currentTileset() const { return tileset; }
    // Whether every bit of flag is set.
    bool hasPaintFlag(int flag) const { return (paintFlags & flag) == flag; }

    // Placement rules and tools, beside putTile and the mouse handlers.
    // The wire edits work on the terrain of the stack that holds the layer.
    void addWire(qx2::Tile& tile, qx2::Tile::Direction direction);
    void addWireTunnel(qx2::Tile& tile, qx2::Tile::Direction direction);
    void delWire(qx2::Tile& tile, qx2::Tile::Direction direction);
    void floodFill(int x, int y, const qx2::Tile& tile, CombineMode mode);

    void renderTo(QPainter& painter);
    void renderTileBuffer();
    QImage renderReport();
    QImage renderSelection();

    // The one cell whose stack changed: only it is redrawn into the tile
    // buffer and only its square is repainted, instead of the whole map
    // that dirty redraws. The view's own changes of a cell go through
    // writeCell, which calls this.
    void updateCell(int x, int y);

    // Tooltips of cells carry clue texts from the map file; they are shown
    // as plain text, never read as markup.
    void setPlainToolTip(const QString& text);

public slots:
    void putTile(const qx2::Tile& tile, int x, int y, QX2EditorWidget::CombineMode mode);
    void setZoom(double factor);
    void undo();
    void redo();
    void setLeftTile(const qx2::Tile& tile);
    void setRightTile(const qx2::Tile& tile);

signals:
    void mouseInfo(const QString& text, int timeout = 0);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void cleanChanged(bool clean);
    void hasSelection(bool selected);
    void updateCounters();
    void tilePicked(int x, int y);
    void clueAdded(int x, int y);
    void clueDeleted(int x, int y);
    // The cells reported by clueAdded and clueDeleted so far are in place,
    // and the step is still open: a listener may bring the notes in now.
    void cellsSettled();
    // A change made with the mouse failed part-way: the map is back where
    // the drag found it, and this says why.
    void editFailed(const QString& message);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

public:
    // The main window reads map, sets and reads fileName and selection,
    // sets leftTile and rightTile and asks undoStack about its state.
    qx2::Map* map = nullptr;             // the map mapRef holds; set only by setMap
    QString fileName;                    // canonical path; empty when never saved
    QRect selection = SelectionNone;     // cells, corners inclusive
    qx2::Tile leftTile;
    qx2::Tile rightTile;
    QUndoStack* undoStack = nullptr;     // child of the widget

private:
    int tileSizeOrDefault() const;
    QSize cellCount() const;
    QSize zoomedSize() const;
    int toScreen(int cell) const;
    QRect cellRect(int x1, int y1, int x2, int y2) const;

    void allocateTileBuffer();
    void syncToMapSize();
    void updateTileBuffer();
    void drawCells(QPainter& painter, const QRect& cells, const QPoint& pixelOrigin) const;
    void drawMapScaled(QPainter& painter);
    void drawMonsterPaths(QPainter& painter);
    void drawViewport(QPainter& painter) const;
    QRect viewportBox() const;
    static QRegion outlineOf(const QRect& box);
    // The last step of every handled mouse move: the status text, tooltip
    // and highlights of the cell under the mouse.
    void describeCell(int x, int y);

    // The view's own state, shared with the drawing tools.
    qx2::MapRef mapRef;                  // the reference on map
    QX2ETileset* tileset = nullptr;      // not owned
    QList<QPoint> hilights;              // cells outlined in red
    QRegion viewportShown;               // where the viewport box has been painted
    DrawMode drawMode = DrawPencil;
    int paintFlags = 0;
    int heldButton = 0;                  // Qt::MouseButton of the drag; 0 when none
    QPoint origin { 0, 0 };              // (-1, -1): none
    QPoint currentCell { 0, 0 };         // (-1, -1) right after a press
    int lastPathDirection = -1;
    qx2::Tile pathCellBefore;
    std::unique_ptr<MapUndoCommand> pendingEdit; // the open step
    double zoom = 1.0;
    QPixmap tileBuffer;                  // the map at the tile size, never zoomed
    bool dirty = true;                   // tileBuffer must be redrawn whole
    QVector<QPoint> cellsToRedraw;       // into tileBuffer, where they changed
    QRect cellsToRepaint;                // around every cell queued since the last paint

    // Mouse tools.
    bool cellAt(const QPoint& pos, QPoint* cell) const;
    bool inMap(const QPoint& cell) const;
    // Every change the view makes to a cell: the open step keeps what the
    // cell held, change(stack) changes it and its redraw is queued. A cell
    // outside the map throws before anything changes.
    template <typename Change>
    void writeCell(int x, int y, Change&& change)
    {
        if (qx2::Tile* stack = keptCell(x, y)) {
            change(*stack);
            updateCell(x, y);
        }
    }
    void writeCell(int x, int y, const qx2::Tile& stack);
    // The cell, told first to the open step; null without a map. Only for
    // writeCell.
    qx2::Tile* keptCell(int x, int y);
    // A change of a layer the caller holds: through writeCell when it is a
    // cell's top, else the step keeps the whole map and all is redrawn.
    void changeLayer(qx2::Tile& layer, const std::function<bool(qx2::Tile&)>& change);
    void handleMove(QMouseEvent* event, const QPoint& cell);
    void finishDrag(CombineMode mode);
    // Runs a mouse handler's work; what it throws ends the drag with its
    // step dropped and the map put back, and is told through editFailed:
    // nothing is thrown out of an event handler.
    template <typename Work>
    void guardedMouse(Work work);
    void pressCell(QMouseEvent* event);
    void moveCell(QMouseEvent* event);
    void pencilStep(const QPoint& from, const QPoint& to, const qx2::Tile& tile, CombineMode mode);
    void drawShape(const QPoint& cell, const qx2::Tile& tile, CombineMode mode);
    void selectionStep(const QPoint& cell);
    void wireStep(const QPoint& cell, const QMouseEvent* event);
    void pathStep(const QPoint& cell, const qx2::Tile& tile, CombineMode mode);
    void restoreCell(const QPoint& cell, const qx2::Tile& stack);

    // A drag keeps the tool of its press, and closes only the step that
    // its press opened, whatever is switched meanwhile.
    DrawMode dragMode = DrawPencil;
    MapUndoCommand* dragEdit = nullptr;

    // Redrawing only what changed. drawnCells is the grid as tileBuffer
    // shows it; after a change the view did not make cell by cell (the end
    // of a step, an undo or redo of a step kept whole) the cells that
    // differ from it are redrawn. A drag's step kept cell by cell names
    // its cells itself.
    void markChangedCells();
    qx2::MapData drawnCells;
    // The step a press opens keeps only the cells its drag writes, each
    // through writeCell. stepKeepsCells says the open step is such a one
    // and no other edit has nested in it, which may change the map
    // directly and makes the step keep the whole map.
    void beginDragEdit();
    bool stepKeepsCells = false;
    int cellIndexOf(const qx2::Tile& layer) const;
    // What the last line or rectangle preview covered, each cell once with
    // its stack from before the preview, and the notes at the press: the
    // next preview puts back only these.
    QVector<QPair<QPoint, qx2::Tile>> previewCovered;
    std::string pressNote;
};
