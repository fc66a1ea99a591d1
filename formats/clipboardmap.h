#pragma once

#include "mapdata.h"

#include <string>
#include <vector>

namespace qxl {
class Stream;
}

namespace qx2 {

// The editor's own clipboard payload ("Tesslar MapData"): the copied cells
// with the texts of their clue tiles, so that pasted clues keep them.
class ClipboardMap {
public:
    void read(qxl::Stream* stream);
    void write(qxl::Stream* stream) const;

    MapData mapData;
    // One per clue tile of mapData, in reading order.
    std::vector<std::string> clues;
};

}
