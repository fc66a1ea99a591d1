#include "mapundocommand.h"

#include "map.h"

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

}

MapUndoCommand::MapUndoCommand(TesslarHistory::Type type, qx2::Map* map)
    : nestCount(1)
    , historyType(type)
    , liveMap(map)
    , before(new qx2::Map)
    , after(nullptr)
{
    liveMap->ref();
    try {
        before->copyFrom(liveMap);
    } catch (...) {
        before->unref();
        liveMap->unref();
        throw;
    }
}

MapUndoCommand::~MapUndoCommand()
{
    before->unref();
    if (after)
        after->unref();
    liveMap->unref();
}

void MapUndoCommand::undo()
{
    liveMap->copyFrom(before);
}

void MapUndoCommand::redo()
{
    if (after)
        liveMap->copyFrom(after);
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
    auto* snapshot = new qx2::Map;
    try {
        snapshot->copyFrom(map);
    } catch (...) {
        snapshot->unref();
        throw;
    }
    if (after)
        after->unref();
    after = snapshot;
    return true;
}

bool MapUndoCommand::mergeWith(const QUndoCommand* other)
{
    if (other->id() != id() || !KindMerges(historyType))
        return false;
    const auto* newer = dynamic_cast<const MapUndoCommand*>(other);
    if (!newer || !newer->after || !after)
        return false;

    after->copyFrom(newer->after);
    if (SameTextFields(*before, *after))
        setObsolete(true);
    return true;
}
