#include "cluesections.h"

#include "map.h"

#include <algorithm>

namespace {

const std::string MarkerText = "[CLUE]";
const std::string MarkerLine = "[CLUE]\n";

// A stored text ends with a line end, unless it is empty.
std::string SectionText(const std::string& text)
{
    if (!text.empty() && text.back() != '\n')
        return text + '\n';
    return text;
}

}

bool ClueSections::parse(const std::string& note, const std::string& clue)
{
    *this = ClueSections();
    m_clue = clue;
    size_t p = 0;
    for (;;) {
        const size_t marker = note.find(MarkerText, p);
        if (marker == std::string::npos) {
            m_bodies.push_back(note.substr(p));
            return true;
        }
        // A marker later in the same line belongs to this marker's line.
        const size_t lineEnd = note.find('\n', marker);
        if (lineEnd == std::string::npos)
            return false;
        m_bodies.push_back(note.substr(p, marker - p));
        m_markers.push_back(note.substr(marker, lineEnd + 1 - marker));
        p = lineEnd + 1;
    }
}

std::string ClueSections::section(int rank) const
{
    // A section is closed by the next marker line.
    return rank >= 1 && rank + 1 <= int(m_markers.size()) ? m_bodies[size_t(rank)] : m_clue;
}

int ClueSections::markers() const
{
    return int(m_doneMarkers.size() + m_markers.size() - m_nextMarker);
}

void ClueSections::deleteRanks(const std::vector<int>& descending)
{
    // A tile without a closed section has nothing to remove.
    if (descending.empty() || m_markers.empty())
        return;
    std::vector<bool> dropped(m_markers.size());
    int count = int(m_markers.size());
    for (int rank : descending) {
        if (rank + 1 <= count) {
            dropped[size_t(rank)] = true;
            --count;
        }
    }
    // Deleting rank r drops the section (the text after marker line r) and
    // marker line r + 1, whose text then follows marker line r.
    std::vector<std::string> bodies;
    std::vector<std::string> markers;
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        if (i < dropped.size() && dropped[i])
            continue;
        bodies.push_back(std::move(m_bodies[i]));
        if (i < m_markers.size())
            markers.push_back(std::move(m_markers[i]));
    }
    m_bodies = std::move(bodies);
    m_markers = std::move(markers);
}

void ClueSections::keepBodies(size_t count)
{
    // The text after the last marker stays behind: new marker lines go before it.
    while (m_doneBodies.size() < count && m_nextBody + 1 < m_bodies.size())
        m_doneBodies.push_back(std::move(m_bodies[m_nextBody++]));
}

void ClueSections::keepMarkers(size_t count)
{
    while (m_doneMarkers.size() < count && m_nextMarker < m_markers.size())
        m_doneMarkers.push_back(std::move(m_markers[m_nextMarker++]));
}

void ClueSections::keepAll()
{
    keepBodies(std::string::npos);
    keepMarkers(std::string::npos);
}

void ClueSections::ensureMarkers(int count)
{
    if (markers() >= count)
        return;
    keepAll();
    // A made marker line closes the section of the tile before it, which
    // showed the map clue until now and keeps showing it.
    const bool keepsClue = m_clue.find(MarkerText) == std::string::npos;
    while (markers() < count) {
        m_doneBodies.push_back(keepsClue && !m_doneBodies.empty() ? m_clue : std::string());
        m_doneMarkers.push_back(MarkerLine);
    }
}

void ClueSections::insert(int rank)
{
    // A tile beyond the sections reads the map clue, and so do the tiles
    // before it that have none: no headers are made for them.
    if (markers() < rank)
        return;
    keepBodies(size_t(rank));
    m_doneBodies.emplace_back();
    keepMarkers(size_t(rank));
    m_doneMarkers.push_back(MarkerLine);
}

void ClueSections::set(int rank, const std::string& text)
{
    ensureMarkers(rank);
    // The last marker line closes no section: a closing one is made.
    if (markers() == rank)
        ensureMarkers(rank + 1);
    keepBodies(size_t(rank) + 1);
    m_doneBodies.back() = SectionText(text);
}

std::string ClueSections::note()
{
    keepAll();
    m_doneBodies.push_back(std::move(m_bodies.back()));
    m_bodies.clear();
    m_nextBody = 0;
    m_nextMarker = 0;
    m_markers.clear();

    size_t size = 0;
    for (const std::string& text : m_doneBodies)
        size += text.size();
    for (const std::string& text : m_doneMarkers)
        size += text.size();
    std::string note;
    note.reserve(size);
    note += m_doneBodies[0];
    for (size_t i = 0; i < m_doneMarkers.size(); ++i) {
        note += m_doneMarkers[i];
        note += m_doneBodies[i + 1];
    }
    return note;
}

bool ClueChanges::add(qx2::Map* map, int x, int y, bool added)
{
    const int cell = y * map->mapData.width + x;
    // Made and removed tiles are each brought in as one set: a run of one
    // kind gives the same notes in whatever order its tiles changed.
    if (!m_cells.empty() && added != m_added) {
        applyRun(map, cell);
        m_cells.clear();
    }
    if (m_cells.empty()) {
        ClueSections sections;
        if (!sections.parse(map->note, map->clue))
            return false;
        m_added = added;
    }
    m_cells.push_back(cell);
    return true;
}

void ClueChanges::apply(qx2::Map* map)
{
    if (m_cells.empty())
        return;
    applyRun(map, -1);
    m_cells.clear();
}

void ClueChanges::applyRun(qx2::Map* map, int changed)
{
    const qx2::MapData& cells = map->mapData;
    ClueSections sections;
    if (!sections.parse(map->note, map->clue)) {
        // Changed behind our back since the run began: the map's own
        // operations, in reading order.
        std::sort(m_cells.begin(), m_cells.end());
        for (int cell : m_cells) {
            if (m_added)
                map->insertClue(cell % cells.width, cell / cells.width);
            else
                map->deleteClue(cell % cells.width, cell / cells.width);
        }
        return;
    }

    std::vector<bool> inRun(size_t(cells.width) * size_t(cells.height));
    for (int cell : m_cells)
        inRun[size_t(cell)] = true;
    // Ranks as the map stood after the run for made tiles, before it for
    // removed ones, which are all still there then.
    std::vector<int> ranks;
    int rank = 0;
    int cell = 0;
    for (int y = 0; y < cells.height; ++y) {
        for (int x = 0; x < cells.width; ++x, ++cell) {
            bool clue = cells.tileAt(x, y).isClue() != (cell == changed);
            if (inRun[size_t(cell)] && !m_added)
                clue = true;
            if (!clue)
                continue;
            ++rank;
            if (inRun[size_t(cell)])
                ranks.push_back(rank);
        }
    }
    if (m_added) {
        for (int made : ranks)
            sections.insert(made);
    } else {
        std::reverse(ranks.begin(), ranks.end());
        sections.deleteRanks(ranks);
    }
    map->note = sections.note();
}
