/*
 * Pins down the two Glacix byte scripts and the way QuibsMods reads and changes patches in an
 * executable image held in memory. Decode turns a script into runs of bytes at absolute positions,
 * which are then compared with fixed numbers, with each other and with the places of the other
 * patches. The remaining tests build a stock or patched image with Make, put QuibsMods on its
 * stream and compare the reported states or the bytes themselves before and after a change.
 */
#include "fixture.h"

#include "bufferstream.h"
#include "errors.h"
#include "filebytes.h"
#include "glacixscripts.h"
#include "quibsmods.h"

#include <QtTest>

using namespace Fixture;

namespace {

// A stretch of bytes without a gap, to be written from an absolute file position onwards.
struct Run {
    int offset;
    QByteArray bytes;
};

// An independent reading of the script format.
QVector<Run> Decode(const unsigned char* script, int size, int* end)
{
    // A script mixes bytes to write with skips that move the cursor. The byte ff introduces
    // everything that is not a plain byte, and the number of further ff bytes decides how it is
    // read. The script has to be complete, up to and including its end mark.
    QVector<Run> runs;
    int i = 0;
    long cursor = 0;
    auto literal = [&](uint8_t b) {
        // A new run begins only where the cursor is not at the end of the last one, so literals in
        // sequence form one run even when an escaped ff stands between them.
        if (runs.isEmpty() || runs.last().offset + runs.last().bytes.size() != cursor)
            runs.push_back({ int(cursor), QByteArray() });
        runs.last().bytes += char(b);
        ++cursor;
    };
    while (i < size) {
        if (script[i] != 0xff) {
            literal(script[i++]);
        } else if (script[i + 1] == 0x00) {
            // ff 00 writes a single ff, which could not be written as itself. A short skip of zero
            // therefore does not exist.
            literal(0xff);
            i += 2;
        } else if (script[i + 1] != 0xff) {
            cursor += script[i + 1];
            i += 2;
        } else if (script[i + 2] != 0xff || script[i + 3] != 0xff) {
            // ff ff and two bytes, high byte first, make a skip of up to 65534. ff ff 04 52 moves
            // on by 0x452, which is 1106. The value 65535 is not available here, since four ff
            // bytes open the long form.
            cursor += script[i + 2] * 256 + script[i + 3];
            i += 4;
        } else {
            const uint32_t n = uint32_t(script[i + 4]) << 24 | script[i + 5] << 16 | script[i + 6] << 8 | script[i + 7];
            i += 8;
            // In the long form four more ff bytes are no distance but the end mark.
            if (n == 0xffffffffu)
                break;
            cursor += n;
        }
    }
    *end = int(cursor);
    // The end mark must be the very last thing in the array; bytes after it would leave i short of
    // size.
    Q_ASSERT(i == size);
    return runs;
}

// Keeps the starting bytes next to the stream that is worked on, so a test can hold now() against
// bytes to see what has changed.
struct Image {
    QByteArray bytes;
    qxl::BufferStream stream;
    explicit Image(const QByteArray& b) : bytes(b) { stream.setFrom(b.constData(), size_t(b.size())); }
    QByteArray now() const { return fixture::Bytes(stream); }
};

}

class TestQuibsMods : public QObject {
    Q_OBJECT

private slots:
    void scriptsHaveTheirShape()
    {
        int restoreEnd = 0, applyEnd = 0;
        const QVector<Run> restore = Decode(qxl::GlacixRestoreScript, sizeof qxl::GlacixRestoreScript, &restoreEnd);
        const QVector<Run> apply = Decode(qxl::GlacixApplyScript, sizeof qxl::GlacixApplyScript, &applyEnd);
        QCOMPARE(int(sizeof qxl::GlacixRestoreScript), 2625);
        QCOMPARE(int(sizeof qxl::GlacixApplyScript), 2549);
        // Both scripts stop at the same position. For the restore script the last run is one byte
        // at 209879, and the final skip of 0xe228, or 57896, leads from 209880 to 267776.
        QCOMPARE(restoreEnd, 267776);
        QCOMPARE(applyEnd, 267776);
        QCOMPARE(restore.size(), 121);
        QCOMPARE(apply.size(), 121);
        int total = 0;
        for (int i = 0; i < restore.size(); ++i) {
            // Same places and same lengths mean that either script fully overwrites what the other
            // wrote. Each run must also differ in content, or it would change nothing.
            QCOMPARE(apply[i].offset, restore[i].offset);
            QCOMPARE(apply[i].bytes.size(), restore[i].bytes.size());
            QVERIFY(apply[i].bytes != restore[i].bytes);
            total += restore[i].bytes.size();
        }
        QCOMPARE(total, 2190);
        QCOMPARE(restore.first().offset, 1106);
        QCOMPARE(restore.last().offset, 209879);

        // The bounds include the last byte of a group. The run counts add up to 121 and the byte
        // counts to 2190, so the five groups account for everything in the script.
        const struct { int from, to, runs, bytes; } groups[] = {
            { 1106, 1143, 2, 12 }, { 20096, 20412, 5, 5 }, { 30781, 52134, 52, 1860 },
            { 88928, 93018, 32, 199 }, { 208368, 209879, 30, 114 },
        };
        for (const auto& g : groups) {
            int runs = 0, bytes = 0;
            for (const Run& r : restore) {
                if (r.offset >= g.from && r.offset <= g.to) {
                    QVERIFY(r.offset + r.bytes.size() - 1 <= g.to);
                    ++runs;
                    bytes += r.bytes.size();
                }
            }
            QCOMPARE(runs, g.runs);
            QCOMPARE(bytes, g.bytes);
        }
        // Traced: skip to 1106, write six bytes up to 1111, skip 0x1a to 1138, write six more up
        // to 1143, then skip 0x4a08 to 20096. That is the first group above and the start of the
        // second.
        const QByteArray head(reinterpret_cast<const char*>(qxl::GlacixRestoreScript), 26);
        QCOMPARE(head, Hex("ff ff 04 52 70 2a 10 1d 70 2a ff 1a d4 1c 10 1d d4 1c ff ff 4a 08 01 ff 05 01"));
        const QByteArray applyHead(reinterpret_cast<const char*>(qxl::GlacixApplyScript), 26);
        QCOMPARE(applyHead, Hex("ff ff 04 52 2e 2b 10 1d 2e 2b ff 1a 1e 1d 10 1d 1e 1d ff ff 4a 08 02 ff 05 02"));
        const QByteArray tail(reinterpret_cast<const char*>(qxl::GlacixRestoreScript) + 2625 - 12, 12);
        QCOMPARE(tail, Hex("ff ff e2 28 ff ff ff ff ff ff ff ff"));
        for (const Run& r : restore) {
            if (r.offset == GlacixProbe().offset)
                QCOMPARE(r.bytes, GlacixProbe().unpatched);
        }
        for (const Run& r : apply) {
            if (r.offset == GlacixProbe().offset)
                QCOMPARE(r.bytes, GlacixProbe().patched);
        }
        // None of the runs touches another code region or a level number.
        QVector<QPair<int, int>> others;
        // Each pair is a start and the position just past the end. An overlap would make the
        // result depend on the order in which patches are applied. Testing the restore runs is
        // enough, because the apply runs were shown to cover the same places.
        for (const CodeRegion& c : QXPatchRegion() + FullSecRegions())
            others.push_back({ c.offset, c.offset + c.unpatched.size() });
        for (int o : LastLevelOffsets)
            others.push_back({ o, o + 2 });
        others.push_back({ FirstTryOffset, FirstTryOffset + 4 });
        for (const Run& r : restore) {
            for (const auto& o : others)
                QVERIFY(r.offset + r.bytes.size() <= o.first || r.offset >= o.second);
        }
    }

    void statesOfTheFixture()
    {
        Image stock(Make(Stock).bytes);
        qxl::QuibsMods mods(&stock.stream);
        QCOMPARE(mods.get_QXPatch(), qxl::Unpatched);
        QCOMPARE(mods.get_FullSec(), qxl::Unpatched);
        QCOMPARE(mods.get_Glacix(), qxl::Unpatched);
        QCOMPARE(mods.validate_Glacix(), qxl::Unpatched);
        QVERIFY(!mods.get_AlwaysFirstTry());

        Image patched(Make(Patched).bytes);
        qxl::QuibsMods p(&patched.stream);
        QCOMPARE(p.get_QXPatch(), qxl::Patched);
        QCOMPARE(p.get_FullSec(), qxl::Patched);
        QCOMPARE(p.validate_Glacix(), qxl::Patched);
        QVERIFY(p.get_AlwaysFirstTry());
    }

    void fullSecMixed_data()
    {
        QTest::addColumn<int>("patchedRegions");
        QTest::addColumn<int>("firstByte");
        // The first number says how many regions, counted from the first, get their patched bytes.
        // The second overwrites the first byte of the first region, or leaves it alone when it is
        // -1. Only all six together count as patched; five of six are Unrecognized.
        QTest::newRow("regions 1 to 5 patched") << 5 << -1;
        QTest::newRow("first region neither") << 0 << 0x00;
        QTest::newRow("all patched") << 6 << -1;
    }

    void fullSecMixed()
    {
        QFETCH(int, patchedRegions);
        QFETCH(int, firstByte);
        QByteArray bytes = Make(Stock).bytes;
        for (int i = 0; i < patchedRegions; ++i)
            PutBytes(bytes, FullSecRegions()[i].offset, FullSecRegions()[i].patched);
        if (firstByte >= 0)
            bytes[FullSecRegions()[0].offset] = char(firstByte);
        Image image(bytes);
        QCOMPARE(qxl::QuibsMods(&image.stream).get_FullSec(), patchedRegions == 6 ? qxl::Patched : qxl::Unrecognized);
    }

    void firstTryOtherBytes()
    {
        QByteArray bytes = Make(Stock).bytes;
        // Bytes that are not the patched ones simply read as false, and the setter replaces them
        // without asking what was there.
        PutBytes(bytes, FirstTryOffset, Hex("b8 00 00 91"));
        Image image(bytes);
        qxl::QuibsMods mods(&image.stream);
        QVERIFY(!mods.get_AlwaysFirstTry());
        mods.set_AlwaysFirstTry(true);
        QCOMPARE(image.now().mid(FirstTryOffset, 4), FirstTry(true));
        QVERIFY(mods.get_AlwaysFirstTry());
    }

    void levelNumbersWrapIn16Bits()
    {
        Image image(Make(Stock).bytes);
        qxl::QuibsMods mods(&image.stream);
        mods.set_FakeLastLevel(65535);
        // Only 16 bits are kept: 70000 - 65536 is 4464, or 0x1170, stored low byte first as 70 11.
        // The fake level 65535 is found as 00 00, which fits a stored number one higher that wraps
        // to zero, and it still reads back as 65535.
        mods.set_LastLevel(70000);
        QCOMPARE(mods.get_FakeLastLevel(), 65535);
        QCOMPARE(mods.get_LastLevel(), 4464);
        const QByteArray now = image.now();
        QCOMPARE(now.mid(40837, 2), Hex("00 00"));
        QCOMPARE(now.mid(37312, 2), Hex("70 11"));
    }

    void invalidStateWritesNothing()
    {
        Image image(Make(Stock).bytes);
        qxl::QuibsMods mods(&image.stream);
        // Unrecognized is a result of reading and can't be asked for. All three setters must throw
        // before they touch the image.
        for (auto set : { &qxl::QuibsMods::set_QXPatch, &qxl::QuibsMods::set_FullSec, &qxl::QuibsMods::set_Glacix }) {
            try {
                (mods.*set)(qxl::Unrecognized);
                QFAIL("no error");
            } catch (const qxl::RuntimeError& e) {
                QCOMPARE(e.message, QString("Invalid patch state parameter"));
            }
        }
        QCOMPARE(image.now(), image.bytes);
    }

    void glacixRoundTrip()
    {
        Image image(Make(Stock).bytes);
        qxl::QuibsMods mods(&image.stream);
        mods.set_Glacix(qxl::Patched);
        QCOMPARE(mods.validate_Glacix(), qxl::Patched);
        QCOMPARE(mods.get_Glacix(), qxl::Patched);
        // The patch overwrites in place; a change in size would move everything behind it.
        QCOMPARE(image.now().size(), image.bytes.size());
        mods.set_Glacix(qxl::Unpatched);
        QCOMPARE(mods.validate_Glacix(), qxl::Unpatched);
        QCOMPARE(image.now(), image.bytes);
    }

    void glacixProbeAloneIsNotEnough()
    {
        QByteArray bytes = Make(Stock).bytes;
        // Only the probe bytes are changed here. get_Glacix is content with them, while
        // validate_Glacix looks at the rest too and finds a mixture.
        PutBytes(bytes, GlacixProbe().offset, GlacixProbe().patched);
        Image image(bytes);
        qxl::QuibsMods mods(&image.stream);
        QCOMPARE(mods.get_Glacix(), qxl::Patched);
        QCOMPARE(mods.validate_Glacix(), qxl::Unrecognized);
    }

    void glacixOnShortFile()
    {
        // 100000 bytes include the groups up to 93018 but not the last one from 208368 on, so the
        // check runs out of data and throws instead of returning a state.
        Image image(Make(Stock).bytes.left(100000));
        qxl::QuibsMods mods(&image.stream);
        QVERIFY_EXCEPTION_THROWN(mods.validate_Glacix(), qxl::IOError);
        // A buffer cannot reach the far runs: refused, not appended at its end.
        Image tiny(Make(Stock).bytes.left(50000));
        qxl::QuibsMods tinyMods(&tiny.stream);
        QVERIFY_EXCEPTION_THROWN(tinyMods.set_Glacix(qxl::Patched), qxl::IOError);
        QCOMPARE(tiny.now().size(), 50000);
    }
};

QTEST_GUILESS_MAIN(TestQuibsMods)
#include "tst_quibsmods.moc"
