#pragma once

#include "map.h"
#include "tesslarhistory.h"

#include <QUndoCommand>

#include <memory>

// One undoable step on a map, recorded as two whole-map snapshots. The
// command holds a reference on the live map for its whole life. A snapshot
// keeps the bytes of the map's file, so a step costs what the map packs
// to, and consecutive steps share the state between them.
class MapUndoCommand : public QUndoCommand {
public:
    // previous: the step at the top of the stack, which ended where this
    // one starts; the two then share that state.
    MapUndoCommand(TesslarHistory::Type type, qx2::Map* map, const MapUndoCommand* previous = nullptr);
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
    // map the step ends in that map's state; with null the step is being
    // cancelled.
    bool leave(qx2::Map* map);

private:
    class Snapshot;

    int nestCount;
    TesslarHistory::Type historyType;
    qx2::MapRef liveMap;
    std::shared_ptr<const Snapshot> before;
    // Null while the live map is still in the after-state: it is taken when
    // the map first leaves it, by this step's undo or by the next step.
    mutable std::shared_ptr<const Snapshot> after;
};
