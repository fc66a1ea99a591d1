#pragma once

#include "savedata.h"

#include <string>

namespace qxl {
class Stream;
}

namespace qx2 {

// A game's save file (.q2s): which game script it belongs to and the state.
class QX2Save {
public:
    void read(qxl::Stream* stream);
    void write(qxl::Stream* stream) const;

    std::string formatVersion;
    std::string file; // file name of the game script
    std::string path; // native path of the folder that holds it
    SaveData game;
};

}
