#include "mapundocommand.h"

#include "bufferstream.h"
#include "errors.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using qx2::Tile;

namespace {

// Kinds whose consecutive steps fold into one: the typed text fields.
bool KindMerges(TesslarHistory::Type type)
{
    switch (type) {
    case TesslarHistory::EditTitle:
    case TesslarHistory::EditAuthor:
    case TesslarHistory::EditLock:
    case TesslarHistory::EditVersion:
    case TesslarHistory::EditTimeLimit:
    case TesslarHistory::EditClue:
    case TesslarHistory::EditNote:
        return true;
    default:
        return false;
    }
}

// The fields the merging kinds change; a merged step equal in all of them
// went back to where it started.
bool SameTextFields(const qx2::Map& a, const qx2::Map& b)
{
    return a.formatVersion == b.formatVersion && a.lock == b.lock && a.title == b.title
        && a.author == b.author && a.editorVersion == b.editorVersion && a.clue == b.clue
        && a.note == b.note && a.option.timeLimit == b.option.timeLimit;
}

// Whether reading the map's file gives this very map back: the file keeps
// a layer's direction and flags only for the types that have them, and one
// byte each of the viewport and the blob pattern.
bool FileKeepsEverything(const qx2::Map& map)
{
    const auto fitsByte = [](int value) { return value >= 0 && value <= 0xFF; };
    if (!fitsByte(map.option.view) || !fitsByte(map.option.blobPattern))
        return false;
    const qx2::MapData& grid = map.mapData;
    const size_t cells = size_t(grid.width) * size_t(grid.height);
    if (!grid.tiles)
        return cells == 0;
    for (size_t i = 0; i < cells; ++i) {
        for (const Tile* t = &grid.tiles[i]; t; t = t->below()) {
            if (t->direction != 0 && !Tile::haveDirection(t->type))
                return false;
            if (t->tileFlags != 0 && t->type != Tile::PanelCanopy && t->type != Tile::DirectionalBlock)
                return false;
        }
    }
    return true;
}

bool SameFields(const std::vector<qx2::Map::UnknownField>& a, const std::vector<qx2::Map::UnknownField>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].tag != b[i].tag || a[i].data != b[i].data)
            return false;
    }
    return true;
}

}

// One state of a map: the bytes of its file, or a copy of it where the file
// cannot hold it (cells beyond what a packed field holds, a stack too deep).
class MapUndoCommand::Snapshot {
public:
    explicit Snapshot(qx2::Map& map)
    {
        if (FileKeepsEverything(map) && pack(map))
            return;
        copy = qx2::MapRef::Adopt(new qx2::Map);
        copy->copyFrom(&map);
    }

    void restoreInto(qx2::Map& map) const
    {
        if (copy) {
            map.copyFrom(copy.get());
            return;
        }
        // Reading fills only the fields the file has: start from a new map.
        const qx2::Map blank;
        map.copyFrom(&blank);
        qxl::BufferStream stream;
        stream.setFrom(file.data(), file.size());
        map.read(&stream);
        map.unknownFields = unknownFields;
    }

    bool operator==(const Snapshot& other) const
    {
        return !copy && !other.copy && file == other.file && SameFields(unknownFields, other.unknownFields);
    }

private:
    bool pack(qx2::Map& map)
    {
        // The fields this program does not know are kept beside the bytes:
        // reading them back would warn about each, as reading a file does.
        std::vector<qx2::Map::UnknownField> aside;
        aside.swap(map.unknownFields);
        qxl::BufferStream stream;
        try {
            map.write(&stream);
        } catch (const qxl::RuntimeError&) {
            aside.swap(map.unknownFields);
            return false;
        } catch (...) {
            aside.swap(map.unknownFields);
            throw;
        }
        aside.swap(map.unknownFields);
        file.assign(stream.data, stream.data + stream.length);
        unknownFields = map.unknownFields;
        return true;
    }

    std::vector<uint8_t> file;
    std::vector<qx2::Map::UnknownField> unknownFields;
    qx2::MapRef copy;
};

MapUndoCommand::MapUndoCommand(TesslarHistory::Type type, qx2::Map* map, const MapUndoCommand* previous)
    : nestCount(1)
    , historyType(type)
    , liveMap(map)
    , before(std::make_shared<const Snapshot>(*map))
{
    // A step kept cell by cell needs no after-state of the whole map.
    if (!previous || previous->liveMap.get() != map || !previous->before)
        return;
    if (!previous->after)
        previous->after = before;
    else if (*previous->after == *before)
        before = previous->after;
}

MapUndoCommand::MapUndoCommand(TesslarHistory::Type type, qx2::Map* map, KeepCells)
    : nestCount(1)
    , historyType(type)
    , liveMap(map)
    , noteAtStart(map->note)
{
}

MapUndoCommand::~MapUndoCommand() = default;

void MapUndoCommand::keepCell(int index)
{
    if (before || ended || keptIndexes.contains(index))
        return;
    const qx2::MapData& grid = liveMap->mapData;
    const int cells = int(grid.width) * int(grid.height);
    if (index < 0 || index >= cells) {
        keepWhole();
        return;
    }
    // Past a few hundred stacks the packed map is the smaller record.
    if (keptCells.size() >= size_t(std::max(64, cells / 256))) {
        keepWhole();
        return;
    }
    keptIndexes.insert(index);
    keptCells.push_back({ index, grid.tiles[index], Tile() });
}

void MapUndoCommand::keepWhole()
{
    if (before || ended)
        return;
    swapKept();
    before = std::make_shared<const Snapshot>(*liveMap);
    swapKept();
    keptCells.clear();
    keptIndexes.clear();
    noteAtStart.clear();
    noteAtEnd.clear();
}

void MapUndoCommand::swapKept()
{
    qx2::Tile* tiles = liveMap->mapData.tiles.get();
    for (auto& kept : keptCells)
        std::swap(tiles[kept.index], kept.start);
    std::swap(liveMap->note, noteAtStart);
}

void MapUndoCommand::keepEnd()
{
    const qx2::Tile* tiles = liveMap->mapData.tiles.get();
    // A cell the drag went back over, or put the same tile into, costs
    // nothing to undo.
    std::vector<KeptCell> changed;
    changed.reserve(keptCells.size());
    for (auto& kept : keptCells) {
        if (tiles[kept.index] != kept.start)
            changed.push_back({ kept.index, std::move(kept.start), tiles[kept.index] });
    }
    keptCells.swap(changed);
    keptIndexes.clear();
    keepsNote = liveMap->note != noteAtStart;
    if (keepsNote)
        noteAtEnd = liveMap->note;
    else
        noteAtStart.clear();
    ended = true;
}

// The live map is at the other end of the step: only the kept cells and
// the notes differ from the end being written.
void MapUndoCommand::writeKept(bool toEnd)
{
    qx2::Tile* tiles = liveMap->mapData.tiles.get();
    for (const auto& kept : keptCells)
        tiles[kept.index] = toEnd ? kept.end : kept.start;
    if (keepsNote)
        liveMap->note = toEnd ? noteAtEnd : noteAtStart;
}

std::vector<int> MapUndoCommand::keptCellIndexes() const
{
    std::vector<int> indexes;
    indexes.reserve(keptCells.size());
    for (const auto& kept : keptCells)
        indexes.push_back(kept.index);
    return indexes;
}

void MapUndoCommand::restoreStart()
{
    if (before) {
        before->restoreInto(*liveMap);
        return;
    }
    if (ended) {
        writeKept(false);
        return;
    }
    qx2::Tile* tiles = liveMap->mapData.tiles.get();
    for (const auto& kept : keptCells)
        tiles[kept.index] = kept.start;
    liveMap->note = noteAtStart;
}

void MapUndoCommand::undo()
{
    if (!before) {
        if (ended)
            writeKept(false);
        return;
    }
    if (!after)
        after = std::make_shared<const Snapshot>(*liveMap);
    before->restoreInto(*liveMap);
}

void MapUndoCommand::redo()
{
    if (!before) {
        if (ended)
            writeKept(true);
        return;
    }
    // Without an after-state the live map is still in it: the stack redoes
    // a step as it is pushed.
    if (after)
        after->restoreInto(*liveMap);
}

int MapUndoCommand::id() const
{
    return int(historyType);
}

bool MapUndoCommand::leave(qx2::Map* map)
{
    if (nestCount-- != 1)
        return false;
    if (!map)
        return true;
    if (!before && map == liveMap.get()) {
        keepEnd();
        return true;
    }
    // Ending in another map than the live one leaves nothing to keep by
    // the cell.
    keepWhole();
    if (map != liveMap.get())
        after = std::make_shared<const Snapshot>(*map);
    return true;
}

bool MapUndoCommand::mergeWith(const QUndoCommand* other)
{
    // A start kept cell by cell holds only for the map where this step ended.
    if (other->id() != id() || !KindMerges(historyType) || !before)
        return false;
    const auto* newer = dynamic_cast<const MapUndoCommand*>(other);
    if (!newer || newer->liveMap.get() != liveMap.get())
        return false;

    after = newer->after;
    // The stack merges right after redoing the newer step, so the live map
    // is where the merged step ends.
    qx2::Map start;
    before->restoreInto(start);
    if (SameTextFields(start, *liveMap))
        setObsolete(true);
    return true;
}
