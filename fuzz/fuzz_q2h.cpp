/*
 * Feeds the fuzzer's bytes to QX2HighScore::read, where a RuntimeError counts as a normal
 * rejection.
 */
#include "fuzz_common.h"
#include "qx2highscore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qxl::BufferStream stream;
    FillStream(stream, data, size);
    ReadGuarded([&] {
        qx2::QX2HighScore record;
        record.read(&stream);
    });
    return 0;
}
