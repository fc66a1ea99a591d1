// Clue sections of the notes: the k-th clue tile in reading order owns the
// text after the k-th "[CLUE]" header line, up to the next "[CLUE]".

#include "map.h"

using qx2::Map;
using qx2::MapData;

namespace {

const char Marker[] = "[CLUE]";
const char MarkerLine[] = "[CLUE]\n";

bool Inside(const MapData& grid, int x, int y)
{
    return grid.tiles && x >= 0 && x < grid.width && y >= 0 && y < grid.height;
}

// Clue tiles before (x, y) in reading order: the index of its section.
size_t CluesBefore(const MapData& grid, int x, int y)
{
    size_t count = 0;
    for (int cy = 0; cy <= y; ++cy) {
        const int end = cy < y ? grid.width : x;
        for (int cx = 0; cx < end; ++cx) {
            if (grid.tileAt(cx, cy).isClue())
                ++count;
        }
    }
    return count;
}

// Where a section lies in the notes, as far as its markers exist.
struct Section {
    enum State {
        Missing,  // a header up to this one is missing
        Unended,  // its header is the last marker, with no line end after it
        Found,    // its body starts at body
    };
    State state = Missing;
    size_t body = 0;
    size_t end = std::string::npos; // its closing marker, npos when missing

    bool closed() const { return state == Found && end != std::string::npos; }
};

Section FindSection(const std::string& note, size_t index)
{
    Section section;
    size_t p = 0;
    for (size_t i = 0; i <= index; ++i) {
        const size_t marker = note.find(Marker, p);
        if (marker == std::string::npos)
            return section;
        const size_t lf = note.find('\n', marker);
        if (lf == std::string::npos) {
            if (i == index)
                section.state = Section::Unended;
            return section;
        }
        p = lf + 1;
    }
    section.state = Section::Found;
    section.body = p;
    section.end = note.find(Marker, p);
    return section;
}

// Moves p past the next header line, making the line when it is missing.
// A made line closes the section of the clue tile before, which read the
// map clue so far: it is given that text, so that the tile still shows it
// (unless the text holds a marker, which no section can).
void HeaderStep(std::string& note, size_t& p, bool tileBefore, const std::string& clue)
{
    const size_t marker = note.find(Marker, p);
    if (marker == std::string::npos) {
        std::string made = tileBefore && clue.find(Marker) == std::string::npos ? clue : std::string();
        made += MarkerLine;
        note.insert(p, made);
        p += made.size();
        return;
    }
    const size_t lf = note.find('\n', marker);
    if (lf == std::string::npos) {
        note.push_back('\n');
        p = note.size();
    } else {
        p = lf + 1;
    }
}

std::string WithLineEnd(const std::string& text)
{
    if (text.empty() || text.back() == '\n')
        return text;
    return text + '\n';
}

}

std::string Map::clueForTile(int x, int y) const
{
    if (!mapData.tileAt(x, y).isClue())
        return std::string();
    const Section section = FindSection(note, CluesBefore(mapData, x, y));
    if (!section.closed())
        return clue;
    return note.substr(section.body, section.end - section.body);
}

void Map::setClueForTile(int x, int y, const std::string& text)
{
    if (!mapData.tileAt(x, y).isClue())
        return;
    const size_t index = CluesBefore(mapData, x, y);
    size_t p = 0;
    for (size_t i = 0; i <= index; ++i)
        HeaderStep(note, p, i > 0, clue);

    const size_t end = note.find(Marker, p);
    if (end != std::string::npos)
        note.replace(p, end - p, WithLineEnd(text));
    else
        note.insert(p, WithLineEnd(text) + MarkerLine);
}

void Map::insertClue(int x, int y)
{
    // Notes without sections are never given any.
    if (!Inside(mapData, x, y) || note.find(Marker) == std::string::npos)
        return;
    const Section section = FindSection(note, CluesBefore(mapData, x, y));
    switch (section.state) {
    case Section::Found:
        // The found header now heads the new empty body; the inserted line
        // heads the text that followed, so later tiles keep theirs.
        note.insert(section.body, MarkerLine);
        break;
    case Section::Unended:
        note += '\n';
        note += MarkerLine;
        break;
    case Section::Missing:
        // The tile lies beyond the sections and reads the map clue. Making
        // the missing headers would give the clue tiles before it, which
        // read the map clue as well, empty texts instead.
        break;
    }
}

void Map::deleteClue(int x, int y)
{
    if (!Inside(mapData, x, y) || note.find(Marker) == std::string::npos)
        return;
    const Section section = FindSection(note, CluesBefore(mapData, x, y));
    // A tile without a closed section has nothing to remove, and repairing
    // the notes here would change the texts of other tiles.
    if (!section.closed())
        return;
    note.erase(section.body, section.end - section.body);
    // The closing marker line goes too; the tile's header now heads the
    // next tile's text.
    const size_t lf = note.find('\n', section.body);
    note.erase(section.body, lf == std::string::npos ? std::string::npos : lf - section.body + 1);
}
