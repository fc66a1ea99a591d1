#pragma once

#include <cstddef>
#include <cstdint>

namespace qxl {
class Stream;
}

namespace qx2 {

// The game's save state as the game stores it; the editor reads none of it.
class SaveData {
public:
    static constexpr size_t Size = 100;

    // length: the bytes of the field that holds the record. A shorter field
    // leaves the rest zero; the bytes of a longer one past Size are dropped.
    void read(qxl::Stream* stream, unsigned long length);
    void write(qxl::Stream* stream) const;

    uint8_t data[Size] = {};
};

}
