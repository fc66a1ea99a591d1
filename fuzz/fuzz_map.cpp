/*
 * Feeds the fuzzer's bytes to Map::read on a new map for each input.
 */
#include "fuzz_common.h"
#include "map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qxl::BufferStream stream;
    FillStream(stream, data, size);
    const qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
    ReadGuarded([&] { map->read(&stream); });
    return 0;
}
