#pragma once

#include "savedata.h"

#include <string>
#include <vector>

namespace qxl {
class Stream;
}

namespace qx2 {

// A game's high-score file (.q2h): one entry per map.
class QX2HighScore {
public:
    struct Entry {
        std::string file; // the map's file name
        std::string type;
        std::string name; // the map's title
        SaveData save;
    };

    void read(qxl::Stream* stream);
    void write(qxl::Stream* stream) const;

    std::string formatVersion;
    std::vector<Entry> entries;
};

}
