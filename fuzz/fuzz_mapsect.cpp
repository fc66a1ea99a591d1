/*
 * Feeds the fuzzer's bytes to ClipboardData::read; ReadGuarded absorbs a RuntimeError, so unref()
 * still runs afterwards.
 */
#include "clipboarddata.h"
#include "fuzz_common.h"
#include "leveldata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qxl::BufferStream stream;
    FillStream(stream, data, size);
    auto level = new qxl::LevelData;
    qxl::ClipboardData record { 0, 0, level };
    ReadGuarded([&] { record.read(&stream); });
    level->unref();
    return 0;
}
