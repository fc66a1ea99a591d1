#pragma once

#include <string>
#include <vector>

// The clue sections of a map's notes, for one edit that changes thousands
// of clue tiles at once (a paste): each change costs its own size, where the
// map's own section operations walk the notes and the cells every time.
// The notes that come out are those the map's operations give.
//
// The notes are held as the text before the first "[CLUE]" marker line,
// then each marker line with the text that follows it up to the next one;
// the text after the last marker line is never a section. Clue tiles are
// numbered by rank, 1 being the first in reading order.
class ClueSections {
public:
    // False when a marker has no line end after it, which the map's own
    // operations repair on the way; use them then.
    bool parse(const std::string& note);

    // As Map::clueForTile for the clue tile of this rank: its section, or
    // `clue` when it has none. Only before the changes below.
    std::string section(int rank, const std::string& clue) const;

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

    // Texts not yet reached by insert or set, and those before them, final.
    std::vector<std::string> m_bodies;  // [0] before the first marker
    std::vector<std::string> m_markers; // the marker lines, each with its LF
    size_t m_nextBody = 0;
    size_t m_nextMarker = 0;
    std::vector<std::string> m_doneBodies;
    std::vector<std::string> m_doneMarkers;
};
