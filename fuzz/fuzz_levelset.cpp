/*
 * Feeds the fuzzer's bytes to Levelset::read, with a fresh level set per input.
 */
#include "fuzz_common.h"
#include "levelset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qxl::BufferStream stream;
    FillStream(stream, data, size);
    ReadGuarded([&] {
        qxl::Levelset levelset;
        levelset.read(&stream);
    });
    return 0;
}
