/*
 * Decodes the fuzzer's bytes with readRLE into a fixed 1024-byte buffer.
 */
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qxl::BufferStream stream;
    FillStream(stream, data, size);
    uint8_t layer[1024];
    ReadGuarded([&] { stream.readRLE(layer, sizeof layer); });
    return 0;
}
