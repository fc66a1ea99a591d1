#pragma once

#include <string>
#include <vector>

namespace qx2 {
class Map;
}

// The clue sections of a map's notes, for one edit that changes thousands
// of clue tiles at once (a paste, a fill): each change costs its own size,
// where the map's own section operations walk the notes and the cells every
// time. The notes that come out are those the map's operations give.
//
// The notes are held as the text before the first "[CLUE]" marker line,
// then each marker line with the text that follows it up to the next one;
// the text after the last marker line is never a section. Clue tiles are
// numbered by rank, 1 being the first in reading order.
class ClueSections {
public:
    // False when a marker has no line end after it, which the map's own
    // operations repair on the way; use them then. `clue` is the map clue,
    // the text of a tile without a section.
    bool parse(const std::string& note, const std::string& clue);

    // As Map::clueForTile for the clue tile of this rank. Only before the
    // changes below.
    std::string section(int rank) const;

    // As Map::deleteClue for each of these clue tiles, all still on the map,
    // ranks from the last to the first. Only before insert and set.
    void deleteRanks(const std::vector<int>& descending);
    // As Map::insertClue and Map::setClueForTile for the clue tile of this
    // rank; the ranks of the calls never go down.
    void insert(int rank);
    void set(int rank, const std::string& text);

    std::string note();

private:
    int markers() const;
    // Marker lines up to `count`, as the walk of the map's operations makes them.
    void ensureMarkers(int count);
    void keepBodies(size_t count);
    void keepMarkers(size_t count);
    void keepAll();

    std::string m_clue;
    // Texts not yet reached by insert or set, and those before them, final.
    std::vector<std::string> m_bodies;  // [0] before the first marker
    std::vector<std::string> m_markers; // the marker lines, each with its LF
    size_t m_nextBody = 0;
    size_t m_nextMarker = 0;
    std::vector<std::string> m_doneBodies;
    std::vector<std::string> m_doneMarkers;
};

// The clue tiles that one open edit step makes or removes, as the map view
// reports them, brought into the notes in one pass when the cells have
// settled. The notes come out as the map's own insertClue and deleteClue
// make them, called for each tile as it changed.
class ClueChanges {
public:
    // The cell at (x, y) has just become a clue tile (or stopped being one).
    // False when the notes are damaged: the caller uses the map's own
    // operation at once, which repairs them as it goes.
    bool add(qx2::Map* map, int x, int y, bool added);
    bool empty() const { return m_cells.empty(); }
    // The changes so far, in the notes.
    void apply(qx2::Map* map);

private:
    // `changed` is a cell whose change came after these: it is taken as it
    // was before that change, or -1.
    void applyRun(qx2::Map* map, int changed);

    std::vector<int> m_cells; // cell indexes, all made or all removed
    bool m_added = false;
};
