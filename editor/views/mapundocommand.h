#pragma once

#include "map.h"
#include "tesslarhistory.h"

#include <QSet>
#include <QUndoCommand>

#include <memory>
#include <string>
#include <vector>

// One undoable step on a map, recorded as two whole-map snapshots. The
// command holds a reference on the live map for its whole life. A snapshot
// keeps the bytes of the map's file, so a step costs what the map packs
// to, and consecutive steps share the state between them. A drag's step
// keeps only the few cells the drag changed and the notes, as they were at
// its start and at its end, until something else may change in it.
class MapUndoCommand : public QUndoCommand {
public:
    // previous: the step at the top of the stack, which ended where this
    // one starts; the two then share that state.
    MapUndoCommand(TesslarHistory::Type type, qx2::Map* map, const MapUndoCommand* previous = nullptr);
    // A step whose start is the map as it is now less the cells that
    // keepCell is told of before they change, and its notes: a drag takes
    // no whole snapshot as it starts.
    enum KeepCells { KeepChangedCells };
    MapUndoCommand(TesslarHistory::Type type, qx2::Map* map, KeepCells);
    ~MapUndoCommand() override;

    MapUndoCommand(const MapUndoCommand&) = delete;
    MapUndoCommand& operator=(const MapUndoCommand&) = delete;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    // Puts the live map back where this step, still open, started: for an
    // edit that failed part-way. The step is dropped after this.
    void restoreStart();

    // An edit opened while this step is pending: it folds into this step.
    void nest() { ++nestCount; }

    // Closes one nesting level; true when the outermost one closed. With a
    // map the step ends in that map's state; with null the step is being
    // cancelled.
    bool leave(qx2::Map* map);

    // The cell at this index of the live map is about to change.
    void keepCell(int index);
    // Anything in the live map may change from now: the start is taken
    // whole, as the map stood before the cells kept so far changed.
    void keepWhole();

    // Whether undo and redo write back only the kept cells and the notes.
    bool keepsCellsOnly() const { return !before; }
    // The indexes of the cells that undo and redo write back, once the
    // step is closed: those that differ between its start and its end.
    std::vector<int> keptCellIndexes() const;

private:
    class Snapshot;

    struct KeptCell {
        int index;
        qx2::Tile start;
        qx2::Tile end;
    };

    // The kept cells and notes swapped with the live map's: the live map
    // goes from the start of the step to where it is now, and back.
    void swapKept();
    // The end of a step kept cell by cell: the same cells as they are now.
    void keepEnd();
    void writeKept(bool toEnd);

    int nestCount;
    TesslarHistory::Type historyType;
    qx2::MapRef liveMap;
    // Null while the start is kept cell by cell.
    std::shared_ptr<const Snapshot> before;
    std::vector<KeptCell> keptCells;
    // Only while the step is open.
    QSet<int> keptIndexes;
    // The step closed and its kept cells have their ends.
    bool ended = false;
    // False when the notes ended as they started.
    bool keepsNote = true;
    std::string noteAtStart;
    std::string noteAtEnd;
    // Null while the live map is still in the after-state: it is taken when
    // the map first leaves it, by this step's undo or by the next step.
    mutable std::shared_ptr<const Snapshot> after;
};
