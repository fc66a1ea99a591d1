#pragma once

#include <cstdint>

namespace qxl {

class LevelData;
class Stream;

// The map section record that the first release's editor puts on the
// clipboard as "DUROZIRA MAPSECT". The caller owns the level.
struct ClipboardData {
    static constexpr int32_t MaxSize = 32;

    long read(Stream* stream);
    void write(Stream* stream) const;

    int32_t width;
    int32_t height;
    LevelData* level;
};

}
