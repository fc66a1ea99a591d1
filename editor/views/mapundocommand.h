#pragma once

#include "tesslarhistory.h"

#include <QUndoCommand>

namespace qx2 {
class Map;
}

// One undoable step on a map, recorded as two whole-map snapshots. The
// command holds a reference on the live map for its whole life; the
// snapshots are its own.
class MapUndoCommand : public QUndoCommand {
public:
    MapUndoCommand(TesslarHistory::Type type, qx2::Map* map);
    ~MapUndoCommand() override;

    MapUndoCommand(const MapUndoCommand&) = delete;
    MapUndoCommand& operator=(const MapUndoCommand&) = delete;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    // An edit opened while this step is pending: it folds into this step.
    void nest() { ++nestCount; }

    // Closes one nesting level; true when the outermost one closed. With a
    // map the after-snapshot is taken from it; with null the step is being
    // cancelled and takes none.
    bool leave(qx2::Map* map);

private:
    int nestCount;
    TesslarHistory::Type historyType;
    qx2::Map* liveMap;
    qx2::Map* before;
    qx2::Map* after;
};
