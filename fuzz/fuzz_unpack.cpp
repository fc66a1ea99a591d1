/*
 * Unpacks the fuzzer's bytes, giving the whole input size as length.
 */
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qxl::BufferStream stream;
    FillStream(stream, data, size);
    ReadGuarded([&] { stream.unpack(long(size)); });
    return 0;
}
