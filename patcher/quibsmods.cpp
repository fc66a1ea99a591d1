/*
 * Reads and switches a set of patches, and the level numbers, at fixed offsets of the binary
 * behind m_stream. Most patches are byte regions with two known contents: a getter compares the
 * region with both, and a setter writes one of them whole. Glacix is too scattered for that, so it
 * is written and validated by walking a compact script of bytes and skips, while a single region
 * serves as its quick probe. All methods move the shared stream position, so none relies on where
 * an earlier call left it.
 */
#include "quibsmods.h"

#include "errors.h"
#include "glacixscripts.h"
#include "stream.h"

#include <cstdio>
#include <cstring>

namespace {

// One stretch of code with its two possible contents. The single length covers both arrays, so
// they must be equally long: a patch replaces bytes in place and can't move what follows.
struct CodeRegion {
    long offset;
    size_t length;
    const uint8_t* unpatched;
    const uint8_t* patched;
};

const uint8_t FirstTryUnpatched[] = { 0x8b, 0x87, 0x30, 0x0a };
const uint8_t FirstTryPatched[] = { 0xb8, 0x00, 0x00, 0x90 };
// Reader and writer both use a fixed length of 4 here, which must match the two arrays above.
const long FirstTryOffset = 43607;

const uint8_t QXPatchUnpatched[82] = {
    0x8a, 0xd8, 0x2a, 0xff, 0x8b, 0xc3, 0xd1, 0xe3, 0x03, 0xd8, 0xd1, 0xe3, 0x8d, 0x7e, 0xf6, 0x8d,
    0xb7, 0x6c, 0x06, 0x8c, 0xd0, 0x8e, 0xc0, 0xa5, 0xa5, 0xa5, 0x8a, 0x46, 0xf7, 0x2a, 0xe4, 0x8b,
    0x5e, 0x0e, 0x89, 0x07, 0x80, 0x7e, 0xf6, 0x01, 0x75, 0x07, 0xb8, 0x01, 0x00, 0xe9, 0xd8, 0x01,
    0x90, 0x80, 0x7e, 0xf6, 0x02, 0x74, 0x03, 0xe9, 0xc7, 0x01, 0x80, 0x7e, 0xfd, 0x40, 0x72, 0x09,
    0x80, 0x7e, 0xfd, 0x6f, 0x77, 0x03, 0xe9, 0x98, 0x01, 0x80, 0x7e, 0xfd, 0x0a, 0x75, 0x03, 0xe9,
    0x8f, 0x01,
};
const uint8_t QXPatchPatched[82] = {
    0xb3, 0x06, 0xf6, 0xe3, 0x89, 0xc3, 0x8d, 0x7e, 0xf6, 0x8d, 0xb7, 0x6c, 0x06, 0x8c, 0xd0, 0x8e,
    0xc0, 0xa5, 0xa5, 0xa5, 0x8a, 0x46, 0xf7, 0x28, 0xe4, 0x8b, 0x5e, 0x0e, 0x89, 0x07, 0x80, 0x7e,
    0xf6, 0x01, 0x75, 0x08, 0xb8, 0x01, 0x00, 0xe9, 0xde, 0x01, 0xeb, 0xf8, 0x80, 0x7e, 0xf6, 0x02,
    0x74, 0x03, 0xe9, 0xcc, 0x01, 0x80, 0x7e, 0xfd, 0x40, 0x72, 0x0f, 0x80, 0x7e, 0xfd, 0x6f, 0x77,
    0x09, 0x83, 0x7e, 0x12, 0x00, 0x74, 0xdd, 0xe9, 0x97, 0x01, 0x80, 0x7e, 0xfd, 0x0a, 0x75, 0x02,
    0xeb, 0xef,
};
const CodeRegion QXPatchRegion = { 31891, sizeof QXPatchUnpatched, QXPatchUnpatched, QXPatchPatched };

const uint8_t FullSec1Unpatched[] = { 0xad };
const uint8_t FullSec1Patched[] = { 0x81 };
const uint8_t FullSec2Unpatched[] = { 0x0b, 0xc0, 0x7c, 0x03, 0xe9, 0xc1, 0x00 };
const uint8_t FullSec2Patched[] = { 0x80, 0x36, 0xf7, 0x0a, 0x20, 0xeb, 0xe7 };
const uint8_t FullSec3Unpatched[35] = {
    0xfc, 0x16, 0x50, 0x6a, 0x02, 0x9a, 0x88, 0x09, 0x00, 0x00, 0x3d, 0x02, 0x00, 0x73, 0x05, 0x33,
    0xc0, 0xeb, 0x35, 0x90, 0x81, 0x7e, 0xfc, 0xac, 0xaa, 0x75, 0xf4, 0x56, 0x8d, 0x46, 0xfc, 0x16,
    0x50, 0x6a, 0x02,
};
const uint8_t FullSec3Patched[35] = {
    0xfa, 0x16, 0x50, 0x6a, 0x04, 0x9a, 0x88, 0x09, 0x00, 0x00, 0x3d, 0x04, 0x00, 0x73, 0x04, 0x33,
    0xc0, 0xeb, 0x35, 0x31, 0xc0, 0xf6, 0x06, 0xf7, 0x0a, 0x20, 0x75, 0x02, 0xb0, 0x0a, 0xa3, 0x4e,
    0x06, 0xeb, 0x10,
};
const uint8_t FullSec4Unpatched[] = { 0x8b, 0x1e, 0x80, 0x16 };
const uint8_t FullSec4Patched[] = { 0xe9, 0xa2, 0x00, 0x90 };
const uint8_t FullSec5Unpatched[62] = {
    0xd1, 0xe0, 0x93, 0x2e, 0xff, 0xa7, 0xee, 0x07, 0x36, 0x08, 0x36, 0x08, 0x36, 0x08, 0x36, 0x08,
    0xce, 0x08, 0xce, 0x08, 0xce, 0x08, 0xce, 0x08, 0x56, 0x09, 0x56, 0x09, 0x56, 0x09, 0x56, 0x09,
    0xc6, 0x09, 0xc6, 0x09, 0xc6, 0x09, 0xc6, 0x09, 0xa0, 0x0a, 0xa0, 0x0a, 0xa0, 0x0a, 0xa0, 0x0a,
    0x7c, 0x0b, 0x7c, 0x0b, 0x7c, 0x0b, 0x7c, 0x0b, 0x9e, 0x0d, 0x9e, 0x0d, 0x9e, 0x0d,
};
const uint8_t FullSec5Patched[62] = {
    0x24, 0xfc, 0xd1, 0xe8, 0x93, 0x2e, 0xff, 0xa7, 0xf0, 0x07, 0x36, 0x08, 0xce, 0x08, 0x56, 0x09,
    0xc6, 0x09, 0xa0, 0x0a, 0x7c, 0x0b, 0x9e, 0x0d, 0xd2, 0x0e, 0x14, 0x10, 0x8b, 0x46, 0x22, 0xa3,
    0x4e, 0x06, 0x8b, 0x1e, 0x80, 0x16, 0xe9, 0x52, 0xff, 0x8b, 0x1e, 0x4e, 0x06, 0x3b, 0x5e, 0x20,
    0x74, 0x05, 0xc7, 0x46, 0x20, 0x00, 0x00, 0x8b, 0x1e, 0x80, 0x16, 0xe9, 0xd2, 0x0b,
};
const uint8_t FullSec6Unpatched[] = { 0x8b, 0x1e, 0x80, 0x16 };
const uint8_t FullSec6Patched[] = { 0xe9, 0x1a, 0xf4, 0x90 };

// These six regions form one patch and are only meaningful together. The getter demands the same
// state from all of them, and the setter writes them in this order.
const CodeRegion FullSecRegions[] = {
    { 15275, sizeof FullSec1Unpatched, FullSec1Unpatched, FullSec1Patched },
    { 15457, sizeof FullSec2Unpatched, FullSec2Unpatched, FullSec2Patched },
    { 38756, sizeof FullSec3Unpatched, FullSec3Unpatched, FullSec3Patched },
    { 26973, sizeof FullSec4Unpatched, FullSec4Unpatched, FullSec4Patched },
    { 27110, sizeof FullSec5Unpatched, FullSec5Unpatched, FullSec5Patched },
    { 30194, sizeof FullSec6Unpatched, FullSec6Unpatched, FullSec6Patched },
};

const uint8_t GlacixProbeUnpatched[98] = {
    0x89, 0x5e, 0xf4, 0x80, 0xbf, 0x00, 0x04, 0x31, 0x74, 0x70, 0x8a, 0x07, 0x88, 0x46, 0xfd, 0x8a,
    0xd8, 0x2a, 0xff, 0x8b, 0xc3, 0xd1, 0xe3, 0x03, 0xd8, 0xd1, 0xe3, 0x8d, 0x7e, 0xf6, 0x8d, 0xb7,
    0x6c, 0x06, 0x8c, 0xd0, 0x8e, 0xc0, 0xa5, 0xa5, 0xa5, 0x8a, 0x46, 0xf9, 0x2a, 0xe4, 0x8b, 0x5e,
    0x10, 0x89, 0x07, 0x80, 0x7e, 0xf8, 0x01, 0x75, 0x07, 0xb8, 0x01, 0x00, 0xeb, 0x43, 0x90, 0x90,
    0x80, 0x7e, 0xf8, 0x02, 0x75, 0x34, 0x8a, 0x46, 0xfd, 0x2a, 0xe4, 0x3d, 0x30, 0x00, 0x74, 0x12,
    0x77, 0x28, 0x2c, 0x06, 0x7c, 0x24, 0x2c, 0x03, 0x7e, 0x08, 0x2c, 0x11, 0x7c, 0x1c, 0x2c, 0x03,
    0x7f, 0x18,
};
const uint8_t GlacixProbePatched[98] = {
    0x80, 0xbf, 0x00, 0x04, 0x31, 0x74, 0x73, 0x8a, 0x07, 0x88, 0x46, 0xfd, 0x8a, 0xd8, 0x2a, 0xff,
    0x8b, 0xc3, 0xd1, 0xe3, 0x03, 0xd8, 0xd1, 0xe3, 0x8d, 0x7e, 0xf6, 0x8d, 0xb7, 0x6c, 0x06, 0x8c,
    0xd0, 0x8e, 0xc0, 0xa5, 0xa5, 0xa5, 0x8a, 0x46, 0xf9, 0x2a, 0xe4, 0x8b, 0x5e, 0x10, 0x89, 0x07,
    0x80, 0x7e, 0xf8, 0x01, 0x75, 0x06, 0xb8, 0x01, 0x00, 0xeb, 0x46, 0x90, 0x80, 0x7e, 0xf8, 0x02,
    0x75, 0x38, 0x8a, 0x46, 0xfd, 0x3c, 0x0b, 0x75, 0x08, 0x80, 0x7e, 0x06, 0x38, 0x74, 0xe7, 0xeb,
    0x29, 0x3c, 0x04, 0x7f, 0x0d, 0x80, 0x7e, 0x06, 0x38, 0x75, 0xdb, 0x81, 0x07, 0x07, 0x00, 0xeb,
    0xd5, 0x90,
};
// Stands for the whole Glacix patch in get_Glacix. At 98 bytes it is the longest region here and
// has to fit the 128-byte buffer of RegionState.
const CodeRegion GlacixProbe = { 32448, sizeof GlacixProbeUnpatched, GlacixProbeUnpatched, GlacixProbePatched };

struct GlacixScript {
    const uint8_t* bytes;
    size_t size;
    qxl::QXPatchState state;
};

// The order matters: set_Glacix picks index 0 for Unpatched and index 1 for Patched, while
// validate_Glacix tries them from the top and reports the state stored beside the match.
const GlacixScript GlacixScripts[] = {
    { qxl::GlacixRestoreScript, sizeof qxl::GlacixRestoreScript, qxl::Unpatched },
    { qxl::GlacixApplyScript, sizeof qxl::GlacixApplyScript, qxl::Patched },
};

// The level number is stored in several places that must stay equal; the getters read just one of
// them, 47900 here and 47892 for the list below.
const long LastLevelOffsets[] = { 37312, 47636, 47900 };
const long FakeLastLevelOffsets[] = { 37305, 47892 };
// These places hold the fake last level plus one, so they have to be rewritten whenever that
// number changes.
const long FakeLastLevelPlusOneOffsets[] = { 40837, 42713 };

[[noreturn]] void ThrowInvalidState()
{
    throw qxl::RuntimeError(qxl::ExceptionText("Invalid patch state parameter"));
}

// A stream that cannot reach the offset (a buffer clamps its seeks) must
// not take the bytes somewhere else.
void WriteAt(qxl::Stream* stream, long offset, const void* data, size_t length)
{
    stream->seek(offset, SEEK_SET);
    if (stream->tell() != offset || stream->write(data, 1, length) != length)
        qxl::ThrowWriteError();
}

// Returns false instead of throwing when the offset can't be reached or the data ends early, so
// that a getter can treat a short file as an unknown one.
bool ReadAt(qxl::Stream* stream, long offset, void* data, size_t length)
{
    stream->seek(offset, SEEK_SET);
    return stream->tell() == offset && stream->read(data, 1, length) == length;
}

// Compares the region with both known contents. Unrecognized covers three cases: the bytes match
// neither, they can't be read in full, or the region is longer than the buffer. A region above 128
// bytes needs a larger buffer, or it would never be recognized.
qxl::QXPatchState RegionState(qxl::Stream* stream, const CodeRegion& region)
{
    uint8_t buffer[128];
    if (region.length > sizeof buffer || !ReadAt(stream, region.offset, buffer, region.length))
        return qxl::Unrecognized;
    if (memcmp(buffer, region.unpatched, region.length) == 0)
        return qxl::Unpatched;
    if (memcmp(buffer, region.patched, region.length) == 0)
        return qxl::Patched;
    return qxl::Unrecognized;
}

// Any state but Patched selects the unpatched bytes, so callers reject Unrecognized beforehand.
// The bytes being replaced are not compared first.
void WriteRegion(qxl::Stream* stream, const CodeRegion& region, qxl::QXPatchState state)
{
    WriteAt(stream, region.offset, state == qxl::Patched ? region.patched : region.unpatched,
            region.length);
}

// Reads a little-endian word: the bytes 0x94 0x00 give 148. A failed read gives 0, which callers
// can't tell from a stored zero.
int ReadWord(qxl::Stream* stream, long offset)
{
    uint8_t bytes[2];
    if (!ReadAt(stream, offset, bytes, 2))
        return 0;
    return bytes[0] | (bytes[1] << 8);
}

// Stores the low 16 bits, low byte first, so 300 (0x012c) becomes 0x2c 0x01.
void WriteWord(qxl::Stream* stream, long offset, int value)
{
    const uint8_t bytes[2] = { uint8_t(value), uint8_t(value >> 8) };
    WriteAt(stream, offset, bytes, 2);
}

// Walks a script, calling literal(cursor, byte) for each literal byte;
// returns false as soon as literal() does.
template <typename Literal>
bool WalkScript(const GlacixScript& script, Literal literal)
{
    const uint8_t* p = script.bytes;
    const uint8_t* end = script.bytes + script.size;
    auto next = [&]() -> uint32_t {
        // The stored scripts are well formed; running off one is a bug.
        if (p == end)
            qxl::ThrowReadPastEnd();
        return *p++;
    };
    // The cursor is the absolute offset in the target, starting at 0. Literals advance it by one,
    // and skips move it over bytes the script leaves alone. For example, 12 ff 05 34 (hex) gives
    // 0x12 at offset 0, then skips offsets 1 to 5 and gives 0x34 at offset 6.
    long cursor = 0;
    for (;;) {
        const uint32_t b = next();
        if (b != 0xff) {
            if (!literal(cursor++, uint8_t(b)))
                return false;
            continue;
        }
        const uint32_t n = next();
        // 0xff introduces an escape, so a literal 0xff has to be written as ff 00.
        if (n == 0x00) {
            if (!literal(cursor++, uint8_t(0xff)))
                return false;
            continue;
        }
        // Values 0x01 to 0xfe are short skips; ff ff leads on to a two-byte count.
        if (n != 0xff) {
            cursor += long(n);
            continue;
        }
        // Skip counts are big-endian, unlike the words in the target: ff ff 01 2c skips 300 bytes.
        // Reading hi and lo in separate statements fixes their order, which the operands of |
        // would not.
        const uint32_t hi = next();
        const uint32_t lo = next();
        const uint32_t word = (hi << 8) | lo;
        if (word != 0xffff) {
            cursor += long(word);
            continue;
        }
        // A word of ffff means that a four-byte count follows, for skips too long for 16 bits.
        uint32_t count = 0;
        for (int i = 0; i < 4; ++i)
            count = (count << 8) | next();
        // The largest count is reserved as the end mark and is the only way to a true result.
        if (count == 0xffffffffu)
            return true;
        cursor += long(count);
    }
}

}

int qxl::QuibsMods::get_LastLevel()
{
    return ReadWord(m_stream, 47900);
}

void qxl::QuibsMods::set_LastLevel(int level)
{
    for (long offset : LastLevelOffsets)
        WriteWord(m_stream, offset, level & 0xffff);
}

int qxl::QuibsMods::get_FakeLastLevel()
{
    return ReadWord(m_stream, 47892);
}

// Keeps the four places consistent: 148 is written to the first two and 149 to the others. Both
// values are cut to 16 bits, so 65535 makes the second one wrap to 0.
void qxl::QuibsMods::set_FakeLastLevel(int level)
{
    const int number = level & 0xffff;
    for (long offset : FakeLastLevelOffsets)
        WriteWord(m_stream, offset, number);
    for (long offset : FakeLastLevelPlusOneOffsets)
        WriteWord(m_stream, offset, (number + 1) & 0xffff);
}

// True only for an exact match with the patched bytes; unpatched, foreign and unreadable contents
// all give false.
bool qxl::QuibsMods::get_AlwaysFirstTry()
{
    uint8_t bytes[4];
    return ReadAt(m_stream, FirstTryOffset, bytes, 4)
           && memcmp(bytes, FirstTryPatched, 4) == 0;
}

void qxl::QuibsMods::set_AlwaysFirstTry(bool patched)
{
    WriteAt(m_stream, FirstTryOffset, patched ? FirstTryPatched : FirstTryUnpatched, 4);
}

qxl::QXPatchState qxl::QuibsMods::get_QXPatch()
{
    return RegionState(m_stream, QXPatchRegion);
}

void qxl::QuibsMods::set_QXPatch(QXPatchState state)
{
    if (state != Unpatched && state != Patched)
        ThrowInvalidState();
    WriteRegion(m_stream, QXPatchRegion, state);
}

// Reports a state only if all six regions agree on it. Five patched regions and one unpatched give
// Unrecognized, as does a single unknown region.
qxl::QXPatchState qxl::QuibsMods::get_FullSec()
{
    QXPatchState common = Unrecognized;
    bool first = true;
    for (const CodeRegion& region : FullSecRegions) {
        const QXPatchState state = RegionState(m_stream, region);
        if (state == Unrecognized)
            return Unrecognized;
        if (first) {
            common = state;
            first = false;
        } else if (state != common) {
            return Unrecognized;
        }
    }
    return common;
}

// The state is checked before the first write, so a bad argument leaves the stream's contents
// untouched. If a later write throws, the regions already written keep their new bytes.
void qxl::QuibsMods::set_FullSec(QXPatchState state)
{
    if (state != Unpatched && state != Patched)
        ThrowInvalidState();
    for (const CodeRegion& region : FullSecRegions)
        WriteRegion(m_stream, region, state);
}

// Looks at the probe region alone, which is cheap but says nothing about the other bytes of the
// patch; validate_Glacix compares them all.
qxl::QXPatchState qxl::QuibsMods::get_Glacix()
{
    return RegionState(m_stream, GlacixProbe);
}

void qxl::QuibsMods::set_Glacix(QXPatchState state)
{
    if (state != Unpatched && state != Patched)
        ThrowInvalidState();
    const GlacixScript& script = GlacixScripts[state == Patched ? 1 : 0];
    // The offset just behind the last byte written. Starting at -1 it matches no cursor, which
    // forces a seek for the first byte; after that, runs of literals are written without seeking.
    long position = -1;
    WalkScript(script, [&](long cursor, uint8_t byte) {
        if (cursor != position) {
            m_stream->seek(cursor, SEEK_SET);
            // A seek that stopped short would put the byte at the wrong offset, so it ends the
            // walk with an exception.
            if (m_stream->tell() != cursor)
                qxl::ThrowWriteError();
        }
        m_stream->write8(byte);
        position = cursor + 1;
        return true;
    });
}

// Compares every literal byte of each script with the stream and returns the state of the first
// script that matches throughout. Skipped bytes are not looked at. Where get_Glacix answers
// Unrecognized for an offset out of reach, a failed seek here throws.
qxl::QXPatchState qxl::QuibsMods::validate_Glacix()
{
    for (const GlacixScript& script : GlacixScripts) {
        // Reset for each script, because a mismatch leaves the stream somewhere in the middle of
        // the previous walk.
        long position = -1;
        const bool matched = WalkScript(script, [&](long cursor, uint8_t byte) {
            if (cursor != position) {
                m_stream->seek(cursor, SEEK_SET);
                if (m_stream->tell() != cursor)
                    qxl::ThrowReadPastEnd();
            }
            position = cursor + 1;
            // False on the first difference stops the walk, so a wrong script is usually dropped
            // early.
            return m_stream->read8() == byte;
        });
        if (matched)
            return script.state;
    }
    return Unrecognized;
}
