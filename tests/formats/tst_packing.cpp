/*
 * Checks two byte codings of BufferStream, the run-length layer of writeRLE and readRLE and the
 * window-copy block of pack and unpack, against hand-written bytes, a slow reference packer and
 * randomly damaged input. A slot whose name ends in _data fills the table of rows that the slot of
 * the same name without it fetches. Expected bytes and messages are exact, so a changed coding
 * choice fails here even if its output would still decode. Unpacking is tried on a plain
 * BufferStream and on a subclass, and both must behave the same. Random inputs come from fixed
 * seeds, so a failure repeats on the next run.
 */
#include "bufferstream.h"
#include "errors.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace qxl;
using Bytes = std::vector<uint8_t>;

// Qt Test keeps table cells by metatype, so Bytes must be declared as one before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(Bytes)

namespace {

Bytes Hex(const char* text)
{
    const QByteArray bytes = QByteArray::fromHex(text);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes Text(const char* text)
{
    // strlen leaves out the closing NUL, so it does not become part of the packer's input.
    return Bytes(text, text + strlen(text));
}

// Spaced hex text lets QCOMPARE print both sides byte by byte when they differ.
QByteArray Show(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toHex(' ');
}

// Takes the whole buffer whatever the current position, so a stream can be inspected right after
// writing, without a seek.
Bytes Contents(const BufferStream& s)
{
    return Bytes(s.data, s.data + s.length);
}

Bytes Random(size_t size, uint32_t seed, int alphabet = 256)
{
    // The C++ standard fixes the sequence mt19937 gives for a seed. The plain remainder below
    // keeps it that way, as the library's distributions may differ between implementations. A
    // small alphabet makes repeats frequent: with 2 the bytes are just 0 and 1.
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto& b : out)
        b = uint8_t(rng() % unsigned(alphabet));
    return out;
}

// Runs of random lengths up to maxRun, with a random value each.
Bytes Runs(size_t size, uint32_t seed, unsigned maxRun)
{
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        const size_t length = 1 + rng() % maxRun;
        // A quarter of the runs are forced to 0xFF, the run marker of the RLE coding, which needs
        // special treatment at any run length.
        const uint8_t value = rng() % 4 == 0 ? 0xFF : uint8_t(rng());
        out.insert(out.end(), length, value);
    }
    // The last run may overshoot the requested size and is cut here.
    out.resize(size);
    return out;
}

// A random pattern of the given period repeated, with one byte in
// noiseEvery changed (none when 0).
Bytes Pattern(size_t size, size_t period, uint32_t seed, unsigned noiseEvery = 0)
{
    std::mt19937 rng(seed);
    // The unit gets a seed of its own, so the noise drawn from rng is not the same sequence as the
    // pattern.
    const Bytes unit = Random(period, seed + 1);
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) {
        // Noise goes into the output and not into the unit, so the next repetition returns to the
        // original bytes. The packer then meets matches that break off at irregular places.
        out[i] = unit[i % period];
        if (noiseEvery && rng() % noiseEvery == 0)
            out[i] = uint8_t(rng());
    }
    return out;
}

// Cell bytes resembling a map: floor areas, walls, the odd object.
Bytes MapLike(size_t cells, uint32_t seed)
{
    // A cell takes one, two or five bytes, so the result is longer than the cell count: on average
    // 0.88 + 0.06 * 2 + 0.06 * 5 = 1.3 bytes per cell.
    std::mt19937 rng(seed);
    Bytes out;
    for (size_t i = 0; i < cells; ++i) {
        const unsigned r = rng() % 100;
        if (r < 70)
            out.push_back(0x01);
        else if (r < 88)
            out.push_back(0x02);
        else if (r < 94)
            out.insert(out.end(), { 0x26, 0x01 });
        else
            out.insert(out.end(), { 0x18, uint8_t(rng() % 4), 0x76, 0x0F, 0x01 });
    }
    return out;
}

// The packer as first described: every candidate of the window, farthest
// first, a strictly longer match wins. Comparing past 127 would not change
// any count once capped, so the comparison stops there.
Bytes ReferencePack(const Bytes& in)
{
    const size_t n = in.size();
    // The header is the unpacked size, low byte first, kept to 16 bits. Larger inputs wrap: 65537
    // bytes give 01 00.
    Bytes out = { uint8_t(n), uint8_t(n >> 8) };
    Bytes pending;
    // Literals wait in pending until a copy or the end of the input. They leave in commands of at
    // most 127, because command bytes from 0x80 up mean a copy; 300 waiting bytes become 127, 127
    // and 46.
    auto flush = [&]() {
        size_t at = 0;
        while (at < pending.size()) {
            const size_t take = std::min<size_t>(127, pending.size() - at);
            out.push_back(uint8_t(take));
            out.insert(out.end(), pending.begin() + long(at), pending.begin() + long(at + take));
            at += take;
        }
        pending.clear();
    };
    size_t p = 0;
    while (p < n) {
        size_t best = 0, bestQ = 0;
        // The distance back must fit one byte, so the window starts at most 255 before p: for p =
        // 300 the first candidate is 45.
        for (size_t q = p > 255 ? p - 255 : 0; q < p; ++q) {
            size_t count = 0;
            // The match may run past p into the bytes it is going to produce. In ABABABAB at p = 2
            // the candidate 0 matches 6 bytes although only 2 lie before p. Reading in[q + count]
            // stays in range because q is below p.
            while (p + count < n && count < 127 && in[q + count] == in[p + count])
                ++count;
            // Being strict keeps the first candidate on a tie, and that is the farthest one.
            if (count > best) {
                best = count;
                bestQ = q;
            }
        }
        // Matches of up to 3 bytes stay literal. Pending literals must go out before the copy, or
        // the decoder would rebuild the bytes in the wrong order and count the distance from the
        // wrong place.
        if (best >= 4) {
            flush();
            out.push_back(uint8_t(0x80 + best));
            out.push_back(uint8_t(p - bestQ));
            p += best;
        } else {
            pending.push_back(in[p++]);
        }
    }
    // Literals after the last copy are still waiting here.
    flush();
    return out;
}

// Hands back the bytes from the buffer and, separately, the count that pack reports, so a test can
// check one against the other.
Bytes Pack(const Bytes& in, long* result = nullptr)
{
    BufferStream source, packed;
    source.setFrom(in.data(), in.size());
    source.seek(0, 2); // pack must rewind the source itself
    const long written = packed.pack(&source);
    if (result)
        *result = written;
    return Contents(packed);
}

// Not a plain memory stream, so unpack takes the path that every other
// stream takes.
class OtherStream : public BufferStream {
};

// A source whose size promises a byte more than it holds.
class ShortStream : public BufferStream {
public:
    // With the four bytes of ABCD loaded this answers 5, which leads a caller that trusts size()
    // one byte too far.
    long size() override { return BufferStream::size() + 1; }
};

Bytes Unpack(const Bytes& block, bool inMemory = true)
{
    std::unique_ptr<BufferStream> s(inMemory ? new BufferStream : new OtherStream);
    s->setFrom(block.data(), block.size());
    auto out = s->unpack(long(block.size()));
    // Contents ignores the position, so a result left at its end would go unnoticed without this
    // check. The exception is not one the calling tests catch, so it fails them.
    if (out->position != 0)
        throw std::logic_error("unpacked stream not at 0");
    return Contents(*out);
}

}

// Qt Test runs the private slots in the order they are declared, and repeats a slot for each row
// of its table.
class TestPacking : public QObject {
    Q_OBJECT

private slots:
    void writeRLE_data();
    void writeRLE();
    void rleRoundTrip_data();
    void rleRoundTrip();
    void readRLEErrors_data();
    void readRLEErrors();
    void readRLEDamagedStaysInside();
    void writeRLETooLong();

    void pack_data();
    void pack();
    void packMatchesReference_data();
    void packMatchesReference();
    void packShortSource();

    void unpack_data();
    void unpack();
    void unpackConsumesExactly();
    void unpackErrors_data();
    void unpackErrors();
    void unpackDamaged();
    void unpackStreamOverstatesSize();
};

void TestPacking::writeRLE_data()
{
    QTest::addColumn<Bytes>("input");
    QTest::addColumn<Bytes>("expected");

    // Coded layers start with a 16-bit count of the bytes that follow, low byte first. A run is
    // ff, length, value; other bytes stand for themselves. Here 04 00 counts ff 04 05 and the
    // literal 07.
    QTest::newRow("run then literal") << Hex("0505050507") << Hex("0400ff040507");
    // A literal 0xFF would read as a marker, so even a single one is written as a run of length 1.
    QTest::newRow("single 0xFF") << Hex("ff") << Hex("0300ff01ff");
    QTest::newRow("three equal stay literal") << Hex("010101") << Hex("0300010101");
    // The run length is one byte, so 300 splits into ff ff 00 and ff 2d 00, which is 255 + 45.
    QTest::newRow("300 zeros split at 255") << Bytes(300, 0) << Hex("0600ffff00ff2d00");
    QTest::newRow("empty") << Bytes() << Hex("0000");
    QTest::newRow("two 0xFF") << Hex("ffff") << Hex("0300ff02ff");
    QTest::newRow("exactly 255") << Bytes(255, 7) << Hex("0300ffff07");
    // After a full run of 255 the remaining single byte is judged afresh and is too short for a
    // run.
    QTest::newRow("256 leaves a literal") << Bytes(256, 7) << Hex("0400ffff0707");
}

void TestPacking::writeRLE()
{
    QFETCH(Bytes, input);
    QFETCH(Bytes, expected);
    BufferStream s;
    s.write8(0xAA); // the result counts from the position, not the start
    const long written = s.writeRLE(input.data(), input.size());
    const Bytes all = Contents(s);
    // Skips the 0xAA written first, so the comparison starts at the layer's count.
    QCOMPARE(Show(Bytes(all.begin() + 1, all.end())), Show(expected));
    // The result includes the two bytes of the count itself.
    QCOMPARE(written, long(expected.size()));
}

void TestPacking::rleRoundTrip_data()
{
    QTest::addColumn<Bytes>("input");
    QTest::newRow("random") << Random(1024, 1);
    // Runs of up to 300 go past the 255 that one run can hold, so splitting is covered as well.
    QTest::newRow("runs with 0xFF") << Runs(1024, 2, 300);
    QTest::newRow("short runs") << Runs(1024, 3, 5);
    QTest::newRow("all 0xFF") << Bytes(1024, 0xFF);
    QTest::newRow("one byte") << Hex("42");
}

void TestPacking::rleRoundTrip()
{
    QFETCH(Bytes, input);
    BufferStream s;
    s.writeRLE(input.data(), input.size());
    s.write8(0x5A); // a following field must stay unread
    s.seek(0, 0);
    Bytes decoded(input.size());
    s.readRLE(decoded.data(), decoded.size());
    QCOMPARE(Show(decoded), Show(input));
    // Reading the marker proves that readRLE stopped right after its own layer.
    QCOMPARE(s.read8(), uint8_t(0x5A));
}

void TestPacking::readRLEErrors_data()
{
    QTest::addColumn<Bytes>("coded");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("message");

    QTest::newRow("count 0, output waiting") << Hex("0000") << 1024 << "RLE buffer underflow";
    // The run has length 0 and would write nothing, yet coded bytes left over once the output is
    // full already count as an overflow.
    QTest::newRow("coded bytes left, no output") << Hex("0300ff0007") << 0 << "RLE buffer overflow";
    QTest::newRow("run too long for output") << Hex("0300ff0507") << 4 << "RLE buffer overflow";
    QTest::newRow("literals past the output") << Hex("02000102") << 1 << "RLE buffer overflow";
    // The count of 2 covers only ff and 05. The value 07 is in the stream but outside the layer,
    // so it must not be used.
    QTest::newRow("run cut by the count") << Hex("0200ff0507") << 5 << "RLE buffer underflow";
    // Same bytes with room for 4: the run length 5 is held against the room before the missing
    // value is noticed, so the message is overflow and not underflow.
    QTest::newRow("cut run too long") << Hex("0200ff0507") << 4 << "RLE buffer overflow";
    QTest::newRow("marker ends the count") << Hex("0100ff0507") << 5 << "RLE buffer underflow";
    QTest::newRow("coded bytes end early") << Hex("010007") << 2 << "RLE buffer underflow";
    // Here the stream itself ends before the 5 counted bytes, which is told apart from a layer
    // that is too short for its output.
    QTest::newRow("count past the stream") << Hex("05000102") << 4 << "Read past end of stream";
    QTest::newRow("no count") << Hex("05") << 4 << "Read past end of stream";
}

void TestPacking::readRLEErrors()
{
    QFETCH(Bytes, coded);
    QFETCH(int, size);
    QFETCH(QString, message);
    BufferStream s;
    s.setFrom(coded.data(), coded.size());
    // The extra byte gives the size 0 row a real buffer to point to.
    Bytes out(size_t(size) + 1);
    try {
        s.readRLE(out.data(), size_t(size));
        QFAIL("no exception");
    } catch (const IOError& e) {
        QCOMPARE(e.message, message);
    }
}

void TestPacking::readRLEDamagedStaysInside()
{
    // Random layers: either exactly the layer is filled or IOError; the
    // guard bytes around it never change.
    std::mt19937 rng(7);
    // The 64 good bytes are the layer size that the damaged copies below are read back into.
    const Bytes good = Runs(64, 8, 20);
    for (int round = 0; round < 3000; ++round) {
        BufferStream coded;
        coded.writeRLE(good.data(), good.size());
        Bytes block = Contents(coded);
        // One to three bytes are overwritten, a third of them with 0xFF, because false run markers
        // are the likeliest way to write too far. The block is then cut to a random length, which
        // may be 0.
        const int flips = 1 + int(rng() % 3);
        for (int f = 0; f < flips; ++f)
            block[rng() % block.size()] = uint8_t(rng() % 3 == 0 ? 0xFF : rng());
        block.resize(rng() % (block.size() + 1));
        BufferStream s;
        s.setFrom(block.data(), block.size());
        // Eight guard bytes of 0xCC stand on each side of the 64 that readRLE may fill.
        Bytes out(good.size() + 16, 0xCC);
        try {
            // Only IOError is accepted here; another exception would leave the slot and fail the
            // test.
            s.readRLE(out.data() + 8, good.size());
        } catch (const IOError&) {
        }
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(out[size_t(i)], uint8_t(0xCC));
            QCOMPARE(out[out.size() - 1 - size_t(i)], uint8_t(0xCC));
        }
    }
}

void TestPacking::writeRLETooLong()
{
    // Lone 0xFF bytes cost three coded bytes each; 30000 pairs cannot be counted in 16 bits.
    Bytes input;
    // A pair codes as ff 01 ff 00, four bytes, so 30000 pairs need 120000 while the count ends at
    // 65535.
    for (int i = 0; i < 30000; ++i)
        input.insert(input.end(), { 0xFF, 0x00 });
    BufferStream s;
    try {
        s.writeRLE(input.data(), input.size());
        QFAIL("no exception");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.message, QString("RLE data too long"));
    }
    // The failed call must leave nothing behind, not even the count or part of the layer.
    QCOMPARE(s.length, size_t(0));
}

void TestPacking::pack_data()
{
    QTest::addColumn<Bytes>("input");
    QTest::addColumn<Bytes>("expected");

    // After the size 08 00 come two literals, 02 41 42, and then 86 02: copy 6 bytes from 2 back,
    // four of which the copy itself has just produced.
    QTest::newRow("overlapping match") << Text("ABABABAB") << Hex("08000241428602");
    QTest::newRow("no match below 4") << Text("AAA") << Hex("030003414141");
    // At position 10 both earlier ABCD match 4 bytes, 5 and 10 back. The last command 84 0a takes
    // the one 10 back.
    QTest::newRow("farthest of equal matches") << Text("ABCDxABCDyABCD")
                                               << Hex("0e0005414243447884050179840a");
    // 2c 01 is 300. One literal zero is followed by copies of 127, 127 and 45, and their distances
    // 1, 128 and 255 show the farthest start being chosen each time.
    QTest::newRow("300 zeros") << Bytes(300, 0) << Hex("2c010100ff01ff80adff");
    QTest::newRow("empty") << Bytes() << Hex("0000");
}

void TestPacking::pack()
{
    QFETCH(Bytes, input);
    QFETCH(Bytes, expected);
    long written = 0;
    QCOMPARE(Show(Pack(input, &written)), Show(expected));
    QCOMPARE(written, long(expected.size()));
}

void TestPacking::packMatchesReference_data()
{
    QTest::addColumn<Bytes>("input");

    // The sizes sit around the limits of the format: 4 for the shortest match, 127 for a command,
    // 255 for the window and 65535 for the header.
    for (int size : { 1, 3, 4, 5, 126, 127, 128, 129, 254, 255, 256, 257, 1000, 65535, 65537 })
        QTest::addRow("random %d", size) << Random(size_t(size), uint32_t(size));
    // Zeros pack as one literal and copies of 127. So 128 ends exactly on a full copy, 131 leaves
    // 3 bytes that must stay literal, and 381 = 1 + 127 + 127 + 126 ends on a copy one short of
    // full.
    for (int size : { 4, 127, 128, 131, 255, 256, 381, 65534, 65535, 65536 })
        QTest::addRow("zeros %d", size) << Bytes(size_t(size), 0);
    QTest::newRow("runs") << Runs(20000, 11, 300);
    QTest::newRow("short runs") << Runs(20000, 12, 6);
    // A period of 255 is the longest whose previous repetition is within reach; from 256 on it
    // lies outside the window.
    for (int period : { 2, 3, 4, 5, 7, 126, 127, 128, 200, 254, 255, 256, 257, 300 })
        QTest::addRow("period %d", period) << Pattern(4000, size_t(period), uint32_t(period));
    QTest::newRow("period 64 with noise") << Pattern(65536, 64, 21, 50);
    QTest::newRow("period 255 with noise") << Pattern(30000, 255, 22, 200);
    // Few symbols give many candidates of equal length, which puts the tie rule to work.
    QTest::newRow("two symbols") << Random(30000, 31, 2);
    QTest::newRow("four symbols") << Random(30000, 32, 4);
    QTest::newRow("map cells") << MapLike(255 * 255 / 2, 41);
    // Joins parts without matches, with one long run and with a noisy short period, so the packer
    // has to change over between them.
    Bytes mixed = Random(300, 51);
    const Bytes tail = Pattern(3000, 9, 52, 30);
    mixed.insert(mixed.end(), 1000, 0xFF);
    mixed.insert(mixed.end(), tail.begin(), tail.end());
    QTest::newRow("mixed") << mixed;
}

void TestPacking::packMatchesReference()
{
    QFETCH(Bytes, input);
    const Bytes packed = Pack(input);
    const Bytes reference = ReferencePack(input);
    if (packed != reference) {
        // Inputs reach 65537 bytes, so only the place of the first difference is reported. The
        // form of mismatch with four iterators copes with results of unequal length.
        const auto at = std::mismatch(packed.begin(), packed.end(), reference.begin(), reference.end());
        QFAIL(qPrintable(QString("packed bytes differ from the reference at %1 of %2/%3")
                             .arg(at.first - packed.begin())
                             .arg(packed.size())
                             .arg(reference.size())));
    }
    // Agreeing with the reference is not enough; the block must also decode. For sizes above 65535
    // this holds only if unpack compares the low 16 bits of the size.
    QVERIFY(Unpack(packed) == input);
}

void TestPacking::packShortSource()
{
    ShortStream source;
    const Bytes input = Text("ABCD");
    source.setFrom(input.data(), input.size());
    BufferStream packed;
    try {
        packed.pack(&source);
        // IOError is handled first because the RuntimeError handler below would take it as well.
        QFAIL("no exception");
    } catch (const IOError&) {
        QFAIL("a short source is not an IOError");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.message, QString("Failed reading unpacked data"));
    }
}

void TestPacking::unpack_data()
{
    QTest::addColumn<Bytes>("block");
    QTest::addColumn<Bytes>("expected");

    // The copy 83 02 takes 3 bytes from 2 back, one more than exist when it starts. Copies shorter
    // than 4 must decode although pack writes none.
    QTest::newRow("overlapping copy") << Hex("05000241428302") << Text("ABABA");
    QTest::newRow("empty") << Hex("0000") << Bytes();
    // Commands 00 and 80 01 produce nothing and must be skipped without error. The rest is A, a
    // copy of 2 from 1 back, and B.
    QTest::newRow("empty commands and short copies")
        << Hex("0400000141800182010142") << Text("AAAB");

    // Two literal commands and a byte, then a copy from 255 back: the start.
    const Bytes chunk = Random(127, 61);
    // The header 03 01 is 259 = 127 + 127 + 1 + 4. When the copy 84 ff starts, 255 bytes are out,
    // so 255 back is the very first byte.
    Bytes block = { 0x03, 0x01, 0x7F };
    block.insert(block.end(), chunk.begin(), chunk.end());
    block.push_back(0x7F);
    block.insert(block.end(), chunk.begin(), chunk.end());
    block.insert(block.end(), { 0x01, 0x33, 0x84, 0xFF });
    Bytes expected = chunk;
    expected.insert(expected.end(), chunk.begin(), chunk.end());
    expected.push_back(0x33);
    expected.insert(expected.end(), chunk.begin(), chunk.begin() + 4);
    QTest::newRow("farthest offset") << block << expected;
}

void TestPacking::unpack()
{
    QFETCH(Bytes, block);
    QFETCH(Bytes, expected);
    QCOMPARE(Show(Unpack(block)), Show(expected));
    QCOMPARE(Show(Unpack(block, false)), Show(expected));
}

void TestPacking::unpackConsumesExactly()
{
    // The block sits between other fields; unpack reads it and nothing else.
    const Bytes input = Runs(70000, 71, 200); // header wraps past 65535
    const Bytes packed = Pack(input);
    for (bool inMemory : { true, false }) {
        std::unique_ptr<BufferStream> s(inMemory ? new BufferStream : new OtherStream);
        s->write8(0x11);
        s->write(packed.data(), 1, packed.size());
        s->write8(0x22);
        // Starting at 1 shows that the packed length counts from the current position and not from
        // the start of the stream.
        s->seek(1, 0);
        auto out = s->unpack(long(packed.size()));
        QVERIFY(Contents(*out) == input);
        QCOMPARE(s->tell(), long(1 + packed.size()));
        QCOMPARE(s->read8(), uint8_t(0x22));
    }
}

void TestPacking::unpackErrors_data()
{
    QTest::addColumn<Bytes>("stream");
    // The column is long to match unpack's parameter. Qt Test wants cells of exactly the column's
    // type, hence the L suffixes below.
    QTest::addColumn<long>("packedLength");
    QTest::addColumn<QString>("message");

    const QString offset = "Pack offset invalid";
    const QString mismatch = "Packed data did not match expected length";
    const QString pastEnd = "Read past end of stream";

    QTest::newRow("copy before any output") << Hex("01008101") << 4L << offset;
    QTest::newRow("offset 0") << Hex("020001418200") << 6L << offset;
    // Only one byte has been produced, so a distance of 2 would reach before the start of the
    // output.
    QTest::newRow("offset past the output") << Hex("020001418202") << 6L << offset;
    QTest::newRow("too short") << Hex("03000141") << 4L << mismatch;
    QTest::newRow("too long") << Hex("0100024142") << 5L << mismatch;
    QTest::newRow("literal past the stream") << Hex("0500054142") << 5L << pastEnd;
    // The third literal, 43, is in the stream, but the given length of 5 ends before it. The
    // block's length is the limit here, not the stream's.
    QTest::newRow("literal past the block") << Hex("030003414243") << 5L << pastEnd;
    QTest::newRow("offset byte past the block") << Hex("020001418101") << 5L << pastEnd;
    QTest::newRow("block longer than the stream") << Hex("01000141") << 40L << pastEnd;
    QTest::newRow("no room for the header") << Hex("0000") << 1L << pastEnd;
    QTest::newRow("zero length") << Hex("0000") << 0L << pastEnd;
    QTest::newRow("negative length") << Hex("0000") << -3L << pastEnd;
}

void TestPacking::unpackErrors()
{
    QFETCH(Bytes, stream);
    QFETCH(long, packedLength);
    QFETCH(QString, message);
    for (bool inMemory : { true, false }) {
        std::unique_ptr<BufferStream> s(inMemory ? new BufferStream : new OtherStream);
        s->setFrom(stream.data(), stream.size());
        try {
            s->unpack(packedLength);
            QFAIL("no exception");
        } catch (const IOError& e) {
            QCOMPARE(e.message, message);
        }
    }
}

void TestPacking::unpackDamaged()
{
    // Mangled and cut blocks: unpack succeeds or throws IOError, reads no
    // byte past the length it was given and stays within its bound.
    std::mt19937 rng(81);
    const Bytes sources[] = { MapLike(800, 82), Pattern(900, 13, 83, 20), Random(300, 84) };
    for (int round = 0; round < 6000; ++round) {
        // Rounds modulo 3 pick the source and modulo 2 the kind of stream, so six rounds in a row
        // cover each pairing.
        Bytes block = Pack(sources[round % 3]);
        const int flips = int(rng() % 4);
        for (int f = 0; f < flips; ++f)
            block[rng() % block.size()] = uint8_t(rng());
        // One round in eight gets a shorter length, possibly 0, while the stream still holds the
        // whole block. Reading beyond that length would therefore succeed unnoticed but for the
        // tell() check below.
        const size_t length = rng() % 8 == 0 ? rng() % (block.size() + 1) : block.size();
        std::unique_ptr<BufferStream> s(round % 2 ? new BufferStream : new OtherStream);
        s->setFrom(block.data(), block.size());
        try {
            auto out = s->unpack(long(length));
            // The densest command is a copy, two bytes for at most 127 of output, so a block of 10
            // bytes may not yield more than 5 * 127 = 635.
            QVERIFY(out->length <= (length / 2) * 127);
        } catch (const IOError&) {
        }
        QVERIFY(size_t(s->tell()) <= length);
    }
}

void TestPacking::unpackStreamOverstatesSize()
{
    // The stream claims one byte more than it holds.
    ShortStream s;
    const Bytes block = Hex("0300034142");
    s.setFrom(block.data(), block.size());
    try {
        // The block has 5 bytes and the stream claims 6, so a check against size() would let this
        // length pass. The literal command wants 3 bytes where 2 are left, and the read itself has
        // to notice.
        s.unpack(6);
        QFAIL("no exception");
    } catch (const IOError& e) {
        QCOMPARE(e.message, QString("Read past end of stream"));
    }
}

// The test class is defined in a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestPacking)
#include "tst_packing.moc"
