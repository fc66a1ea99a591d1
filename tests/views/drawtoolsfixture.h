#pragma once

// The drawing-tool tests: a widget bound to a map of plain floors, mouse
// events with explicit buttons (QTest's moves carry none in Qt 5), and a
// readable form of tile stacks for failure messages.

#include "editorwidgetfixture.h"
#include "tilestack.h"

#include "map.h"
#include "qx2editorwidget.h"

#include <QApplication>
#include <QMetaType>
#include <QMouseEvent>
#include <QString>
#include <QStringList>

#include <memory>

Q_DECLARE_METATYPE(qx2::Tile)

namespace fixture {

// Each layer from the top as type/direction/flags/modifier.
inline QString Describe(const qx2::Tile& stack)
{
    QStringList layers;
    const qx2::Tile* t = &stack;
    for (int depth = 0; t && depth < 200; ++depth) {
        layers << QString("%1/%2/%3/0x%4").arg(t->type).arg(t->direction).arg(t->tileFlags).arg(t->modifier, 0, 16);
        t = t->below();
    }
    return layers.join(" > ");
}

inline QByteArray Mismatch(const qx2::Tile& actual, const qx2::Tile& expected)
{
    return ("got " + Describe(actual) + "\nwant " + Describe(expected)).toUtf8();
}

class DrawingWidget {
public:
    static constexpr int TileSize = 8;

    explicit DrawingWidget(int width = 10, int height = 8)
        : tileset(IndexCodedTileset(TileSize))
    {
        qx2::Map* map = FloorMap(width, height);
        widget.setTileset(tileset.get());
        widget.setMap(map);
        map->unref();
    }

    qx2::Tile& cell(int x, int y) { return widget.map->mapData.tileAt(x, y); }

    static QPoint centre(const QPoint& cell)
    {
        return QPoint(cell.x() * TileSize + TileSize / 2, cell.y() * TileSize + TileSize / 2);
    }

    void sendAt(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, QPointF(pos), widget.mapToGlobal(pos), button, buttons, modifiers);
        QApplication::sendEvent(&widget, &event);
    }

    void press(const QPoint& cell, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        held |= button;
        sendAt(QEvent::MouseButtonPress, centre(cell), button, held, modifiers);
    }

    void move(const QPoint& cell, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendAt(QEvent::MouseMove, centre(cell), Qt::NoButton, held, modifiers);
    }

    void release(const QPoint& cell, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        releaseAt(centre(cell), button, modifiers);
    }

    void releaseAt(const QPoint& pos, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        held &= ~Qt::MouseButtons(button);
        sendAt(QEvent::MouseButtonRelease, pos, button, held, modifiers);
    }

    // Press on the first cell, a move to each of the others, release on the last.
    void drag(const QVector<QPoint>& cells, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(cells.first(), button, modifiers);
        for (int i = 1; i < cells.size(); ++i)
            move(cells[i], modifiers);
        release(cells.last(), button, modifiers);
    }

    std::unique_ptr<QX2ETileset> tileset;
    QX2EditorWidget widget;
    Qt::MouseButtons held;
};

// The main window keeps one section of the notes per Clue tile, in
// reading order, through clueAdded and clueDeleted, each in a step that
// folds into the drag's.
inline void KeepClueSections(QX2EditorWidget& widget)
{
    QObject::connect(&widget, &QX2EditorWidget::clueAdded, [&widget](int x, int y) {
        widget.beginEdit(TesslarHistory::EditTiles);
        widget.map->insertClue(x, y);
        widget.endEdit();
    });
    QObject::connect(&widget, &QX2EditorWidget::clueDeleted, [&widget](int x, int y) {
        widget.beginEdit(TesslarHistory::EditTiles);
        widget.map->deleteClue(x, y);
        widget.endEdit();
    });
}

}
