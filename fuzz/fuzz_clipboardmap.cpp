/*
 * Feeds the fuzzer's bytes to ClipboardMap::read, where a RuntimeError counts as a normal
 * rejection.
 */
#include "fuzz_common.h"
#include "clipboardmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qxl::BufferStream stream;
    FillStream(stream, data, size);
    ReadGuarded([&] {
        qx2::ClipboardMap record;
        record.read(&stream);
    });
    return 0;
}
