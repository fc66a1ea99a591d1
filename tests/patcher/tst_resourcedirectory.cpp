/*
 * Checks how Win16::ResourceDirectory reads the resource table of a New Executable and how it
 * replaces one resource, moving those behind it. Most tests build a small file with TinyNe, put it
 * into a BufferStream and call read first, because updateResource works on the entries that read
 * has filled in. After an update the bytes in the stream, the entries in memory and often a second
 * directory read from the result must all agree. Refused files and updates must leave the
 * directory or the stream as it was.
 */
#include "fixture.h"

#include "bufferstream.h"
#include "errors.h"
#include "filebytes.h"
#include "mendsettings.h"
#include "resourcedirectory.h"

#include <QtTest>

using namespace Fixture;

namespace {

// File position of the first entry: the table at 0x80, 2 bytes of alignment shift and 8 bytes of
// group header. Each entry takes 12 bytes, with the offset at 0, the length at 2 and the id at 6.
const int Entries = 0x8A;

// A tiny New Executable: MZ, NE at 0x40, a resource table at 0x80 with one
// group of type 10 listing entries in the given order, data from 0x100.
struct TinyNe {
    QByteArray bytes;
    QVector<int> starts; // bytes, in table order
    // The sizes rounded up to whole alignment units, since the table can only express whole units.
    QVector<int> areas;

    // sizes are in bytes and in table order. fileOrder lists the same indexes in the order their
    // data lies in the file; left empty, both orders are the same.
    TinyNe(int shift, const QVector<int>& sizes, const QVector<int>& fileOrder = {})
    {
        const int unit = 1 << shift;
        bytes = QByteArray(0x100, '\0');
        bytes[0] = 'M';
        bytes[1] = 'Z';
        // The word at 0x3C of the MZ header leads to the NE header. The offsets inside that header
        // count from its own start, so 0x40 there means 0x80 in the file.
        Put32(bytes, 0x3C, 0x40);
        bytes[0x40] = 'N';
        bytes[0x41] = 'E';
        Put16(bytes, 0x40 + 0x24, 0x40);
        // The next table starts where the resource table ends: shift word, group header, entries
        // and a closing zero word. With three entries that is 0x40 + 48 = 0x70, or 0x B0 in the
        // file.
        Put16(bytes, 0x40 + 0x26, 0x40 + 2 + 8 + 12 * sizes.size() + 2);
        Put16(bytes, 0x80, shift);
        // The high bit marks the type as a number instead of an offset to a name. The ids further
        // down use it in the same way.
        Put16(bytes, 0x82, 0x800A);
        Put16(bytes, 0x84, sizes.size());
        QVector<int> order = fileOrder;
        if (order.isEmpty()) {
            for (int i = 0; i < sizes.size(); ++i)
                order << i;
        }
        starts.resize(sizes.size());
        areas.resize(sizes.size());
        // Data must begin at a multiple of the unit, because offsets are stored divided by it.
        // 0x100 does for units up to 256; with shift 9 the unit is 512, so the data starts there.
        int position = std::max(0x100, unit);
        for (int i : order) {
            starts[i] = position;
            // With shift 4, 40 bytes become 48 and 30 become 32.
            areas[i] = (sizes[i] + unit - 1) / unit * unit;
            position += areas[i];
        }
        bytes.resize(position);
        for (int i = 0; i < sizes.size(); ++i) {
            // The upper half of each byte tells the resource and the lower half repeats every 13
            // bytes, so data from a wrong resource or moved by one unit of 16 would be noticed. No
            // byte is zero, which sets the filling apart from padding.
            for (int j = 0; j < areas[i]; ++j)
                bytes[starts[i] + j] = char(0x10 * (i + 1) + j % 13 + 1);
            const int entry = Entries + 12 * i;
            Put16(bytes, entry, starts[i] >> shift);
            Put16(bytes, entry + 2, areas[i] >> shift);
            Put16(bytes, entry + 6, 0x8001 + i);
        }
    }

    QByteArray area(int i) const { return bytes.mid(starts[i], areas[i]); }
};

using fixture::Bytes;

Win16::RcBlob Blob(const QByteArray& bytes)
{
    Win16::RcBlob blob(uint32_t(bytes.size()));
    memcpy(blob.data.get(), bytes.constData(), size_t(bytes.size()));
    return blob;
}

QByteArray Loaded(const Win16::ResourceDirectory& directory, const Win16::Resource& entry, qxl::Stream* stream)
{
    // The size that comes back is the whole area in the file, padding included, because the table
    // doesn't record the exact length.
    const Win16::RcBlob blob = directory.loadResource(entry, stream);
    return QByteArray(reinterpret_cast<const char*>(blob.data.get()), int(blob.size));
}

}

class TestResourceDirectory : public QObject {
    Q_OBJECT

private slots:
    void readsTheFixture()
    {
        const GameExe exe = Make(Stock);
        qxl::BufferStream stream;
        stream.setFrom(exe.bytes.constData(), size_t(exe.bytes.size()));
        Win16::ResourceDirectory directory;
        QVERIFY(directory.read(&stream));
        QCOMPARE(directory.tableOffset, uint32_t(ResourceTable));
        QCOMPARE(directory.alignShift, uint16_t(AlignShift));
        QCOMPARE(int(directory.groups.size()), 5);
        int entries = 0;
        for (const Win16::ResourceGroup& group : directory.groups) {
            QCOMPARE(int(group.resources.size()), int(group.count));
            for (const Win16::Resource& r : group.resources) {
                // The mask takes off the bit that marks a numeric type, as the fixture lists plain
                // type numbers.
                const PlacedResource* placed = exe.find(group.typeId & 0x7FFF, QString::fromStdString(r.name()));
                QVERIFY(placed);
                QCOMPARE(Loaded(directory, r, &stream), exe.bytes.mid(placed->offset, placed->area));
                ++entries;
            }
        }
        // Together with the lookup above, this shows that no entry of the table was left out.
        QCOMPARE(entries, exe.resources.size());
        QCOMPARE(directory.groups.front().resources[4].name(), std::string("200"));

        // The name has to match in upper and lower case, and the type has to match as well.
        QVERIFY(findResource(directory, 2, "OBJ32_4E"));
        QVERIFY(!findResource(directory, 2, "obj32_4e"));
        QVERIFY(!findResource(directory, 4, "OBJ32_4E"));
        // Lengths stay in alignment units as in the file; this is 3 units, not 3 bytes.
        QCOMPARE(findResource(directory, 9, "QUIBSMENU")->length, uint16_t(3));
    }

    void readRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ioError");
        QByteArray shift = TinyNe(4, { 20 }).bytes;
        Put16(shift, 0x80, 16);
        QTest::newRow("alignment shift 16") << shift << false;
        QByteArray beyond = TinyNe(4, { 20 }).bytes;
        // 50 units of 16 bytes are 800 bytes from 0x100 on, but the file is only 288 bytes long.
        // The table itself can be read, so this is a format error.
        Put16(beyond, Entries + 2, 50);
        QTest::newRow("resource past the end") << beyond << false;
        QByteArray count = TinyNe(4, { 20 }).bytes;
        // 60000 entries would need 720000 bytes, so reading the table hits the end of the data and
        // an IOError results.
        Put16(count, 0x84, 60000);
        QTest::newRow("count past the end") << count << true;
        // The cut at 0x86 falls inside the group header, which reaches from 0x82 to 0x89.
        QTest::newRow("table cut off") << TinyNe(4, { 20 }).bytes.left(0x86) << true;
    }

    void readRefusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ioError);
        qxl::BufferStream stream;
        stream.setFrom(bytes.constData(), size_t(bytes.size()));
        Win16::ResourceDirectory directory;
        if (ioError)
            QVERIFY_EXCEPTION_THROWN(directory.read(&stream), qxl::IOError);
        else
            QVERIFY_EXCEPTION_THROWN(directory.read(&stream), qxl::FormatError);
        // A failed read must not leave a half-filled list of groups behind.
        QVERIFY(directory.groups.empty());
    }

    void notNewExecutable()
    {
        // A file of another kind is no error: read returns false and the directory keeps its
        // initial state. The single byte shows that this also holds when there is too little data
        // for a header.
        for (const QByteArray& bytes : { QByteArray("M"), QByteArray(200, 'x'), Make(NotNE).bytes }) {
            qxl::BufferStream stream;
            stream.setFrom(bytes.constData(), size_t(bytes.size()));
            Win16::ResourceDirectory directory;
            QVERIFY(!directory.read(&stream));
            QVERIFY(directory.groups.empty());
            QCOMPARE(directory.tableOffset, 0u);
        }
    }

    void names()
    {
        QByteArray bytes = TinyNe(4, { 20, 20 }).bytes;
        // Without the high bit an id is an offset from the start of the resource table. 0x72 leads
        // to 0xF2, where a length byte of 3 is followed by "Abc". Length 0 at 0xF0 gives an empty
        // name.
        Put16(bytes, Entries + 6, 0x70);
        Put16(bytes, Entries + 12 + 6, 0x72);
        bytes[0x80 + 0x70] = 0;
        bytes[0x80 + 0x72] = 3;
        PutBytes(bytes, 0x80 + 0x73, "Abc");
        qxl::BufferStream stream;
        stream.setFrom(bytes.constData(), size_t(bytes.size()));
        Win16::ResourceDirectory directory;
        QVERIFY(directory.read(&stream));
        QCOMPARE(directory.groups.front().resources[0].name(), std::string());
        QCOMPARE(directory.groups.front().resources[1].name(), std::string("Abc"));
    }

    void update_data()
    {
        QTest::addColumn<int>("shift");
        QTest::addColumn<QVector<int>>("sizes");
        QTest::addColumn<QVector<int>>("fileOrder");
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("newSize");
        // 40 bytes take 48 and 100 take 112, so the two resources behind move by 64.
        QTest::newRow("grow first") << 4 << QVector<int> { 40, 30, 50 } << QVector<int>() << 0 << 100;
        QTest::newRow("shrink first") << 4 << QVector<int> { 100, 30, 50 } << QVector<int>() << 0 << 17;
        // 33 bytes need the same 48 as the 40 before, so nothing moves and only content and
        // padding change.
        QTest::newRow("same units") << 4 << QVector<int> { 40, 30, 50 } << QVector<int>() << 0 << 33;
        QTest::newRow("whole units, no padding") << 4 << QVector<int> { 40, 30, 50 } << QVector<int>() << 1 << 64;
        // The area shrinks to nothing, and the next resource then starts at the same position as
        // the empty one.
        QTest::newRow("empty blob") << 4 << QVector<int> { 40, 30, 50 } << QVector<int>() << 0 << 0;
        QTest::newRow("grow last") << 4 << QVector<int> { 40, 30, 50 } << QVector<int>() << 2 << 500;
        QTest::newRow("shrink last") << 4 << QVector<int> { 40, 30, 500 } << QVector<int>() << 2 << 10;
        QTest::newRow("shift 0") << 0 << QVector<int> { 41, 29, 53 } << QVector<int>() << 1 << 77;
        // The third entry lies first in the file. Growing it has to move the two entries listed
        // before it, so a move decided by table order would fail here.
        QTest::newRow("table order differs") << 4 << QVector<int> { 40, 30, 50 } << QVector<int> { 2, 0, 1 } << 2 << 300;
        QTest::newRow("shift 9") << 9 << QVector<int> { 600, 30 } << QVector<int>() << 0 << 1500;
    }

    void update()
    {
        QFETCH(int, shift);
        QFETCH(QVector<int>, sizes);
        QFETCH(QVector<int>, fileOrder);
        QFETCH(int, changed);
        QFETCH(int, newSize);
        const TinyNe ne(shift, sizes, fileOrder);
        qxl::BufferStream stream;
        stream.setFrom(ne.bytes.constData(), size_t(ne.bytes.size()));
        Win16::ResourceDirectory directory;
        QVERIFY(directory.read(&stream));
        QByteArray blob(newSize, '\0');
        // The bytes run from 0xA0 to 0xBE, values that TinyNe does not use for its own filling.
        for (int i = 0; i < newSize; ++i)
            blob[i] = char(0xA0 + i % 31);
        // This has to be a reference to the entry inside the directory; a copy is refused, as
        // foreignEntryRefused shows.
        Win16::Resource& entry = directory.groups.front().resources[size_t(changed)];
        QVERIFY(directory.updateResource(entry, &stream, Blob(blob)));

        // Expected layout, worked out apart.
        const int unit = 1 << shift;
        const int newArea = (newSize + unit - 1) / unit * unit;
        const int delta = newArea - ne.areas[changed];
        const QByteArray after = Bytes(stream);
        // The old size is the lower limit, so a shrinking update is not expected to shorten the
        // file. In "shrink first" the resources end at 384 afterwards, while the file keeps its
        // 464 bytes.
        int end = ne.bytes.size();
        for (int i = 0; i < sizes.size(); ++i) {
            // Only data behind the changed resource moves, by the difference between the rounded
            // areas.
            const int start = ne.starts[i] > ne.starts[changed] ? ne.starts[i] + delta : ne.starts[i];
            const int area = i == changed ? newArea : ne.areas[i];
            const QByteArray expected = i == changed ? blob + QByteArray(newArea - newSize, '\0') : ne.area(i);
            QCOMPARE(after.mid(start, area), expected);
            const Win16::Resource& r = directory.groups.front().resources[size_t(i)];
            QCOMPARE(int(r.offset) << shift, start);
            QCOMPARE(int(r.length) << shift, area);
            // Offset and length are read straight from the file, low byte first, and must be in
            // units.
            QCOMPARE(int(uint8_t(after[Entries + 12 * i]) | uint8_t(after[Entries + 1 + 12 * i]) << 8), start >> shift);
            QCOMPARE(int(uint8_t(after[Entries + 2 + 12 * i]) | uint8_t(after[Entries + 3 + 12 * i]) << 8), area >> shift);
            end = std::max(end, start + area);
        }
        QCOMPARE(after.size(), end);
        // Headers, shift, type and count in front of the entries must not be touched.
        QCOMPARE(after.left(Entries), ne.bytes.left(Entries));

        // The table in the file reads back as the one in memory.
        Win16::ResourceDirectory reread;
        QVERIFY(reread.read(&stream));
        for (int i = 0; i < sizes.size(); ++i) {
            QCOMPARE(reread.groups.front().resources[size_t(i)].offset, directory.groups.front().resources[size_t(i)].offset);
            QCOMPARE(reread.groups.front().resources[size_t(i)].length, directory.groups.front().resources[size_t(i)].length);
        }
    }

    void emptyEntryAtSamePlaceStays()
    {
        TinyNe ne(4, { 40, 30 });
        // 0x10 units are 0x100, the start of the first resource.
        Put16(ne.bytes, Entries + 12 + 0, 0x10); // the second entry: empty, at the first one's place
        Put16(ne.bytes, Entries + 12 + 2, 0);
        qxl::BufferStream stream;
        stream.setFrom(ne.bytes.constData(), size_t(ne.bytes.size()));
        Win16::ResourceDirectory directory;
        QVERIFY(directory.read(&stream));
        QByteArray tail = ne.bytes.mid(ne.starts[1]);
        // The former data of the second entry now belongs to no resource. It is cleared because an
        // update that moves things is refused when other data lies behind, as the "data behind"
        // row shows.
        tail.fill('\0');
        PutBytes(ne.bytes, ne.starts[1], tail);
        // The stream gets the cleared bytes after the directory was read. The table in them is the
        // same, so the entries in memory still fit.
        stream.setFrom(ne.bytes.constData(), size_t(ne.bytes.size()));
        QVERIFY(directory.updateResource(directory.groups.front().resources[0], &stream, Blob(QByteArray(90, 'g'))));
        // The empty entry starts at, not behind, the changed resource, so it keeps its offset
        // while the first one grows from 48 to 96 bytes.
        QCOMPARE(directory.groups.front().resources[1].offset, uint16_t(0x10));
    }

    void twoUpdatesInARow()
    {
        const TinyNe ne(4, { 40, 30, 50 });
        qxl::BufferStream stream;
        stream.setFrom(ne.bytes.constData(), size_t(ne.bytes.size()));
        Win16::ResourceDirectory directory;
        QVERIFY(directory.read(&stream));
        auto& resources = directory.groups.front().resources;
        QVERIFY(directory.updateResource(resources[0], &stream, Blob(QByteArray(200, 'a'))));
        // The second update relies on the offsets that the first one moved. The third resource
        // goes 160 bytes back and then 16 forward, and has to arrive intact.
        QVERIFY(directory.updateResource(resources[1], &stream, Blob(QByteArray(5, 'b'))));
        Win16::ResourceDirectory reread;
        QVERIFY(reread.read(&stream));
        QCOMPARE(Loaded(reread, reread.groups.front().resources[0], &stream), QByteArray(208, 'a').replace(200, 8, QByteArray(8, '\0')));
        QCOMPARE(Loaded(reread, reread.groups.front().resources[1], &stream), QByteArray(5, 'b') + QByteArray(11, '\0'));
        QCOMPARE(Loaded(reread, reread.groups.front().resources[2], &stream), ne.area(2));
    }

    // Refused before anything is written.
    void updateRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<QString>("message");
        const QString tooLarge = "The resource 1 does not fit: the resources of the executable can reach no further "
                                 "than byte 65535. A smaller resource makes it fit";
        // With shift 0 a unit is one byte, so the 16-bit length can't hold 70000.
        QTest::newRow("length past 65535 units") << TinyNe(0, { 40, 30 }).bytes << 70000 << tooLarge;
        // The length itself would fit, but counted from 256 the resource would end at 65656.
        QTest::newRow("end past 65535 units") << TinyNe(0, { 40, 30 }).bytes << 65400 << tooLarge;
        QTest::newRow("data behind") << TinyNe(4, { 40, 30 }).bytes + QByteArray("segment data") << 100
                                     << "Cannot move the resources: the file holds other data behind the changed resource";
        QByteArray overlap = TinyNe(4, { 40, 30, 20 }).bytes;
        // 4 units are 64 bytes, while the third resource starts 32 bytes after the second.
        Put16(overlap, Entries + 12 + 2, 4); // the second entry runs into the third
        overlap.append(QByteArray(64, '\0'));
        QTest::newRow("overlap") << overlap << 17 << "Cannot move the resources: two resources overlap in the file";
    }

    void updateRefusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, newSize);
        QFETCH(QString, message);
        qxl::BufferStream stream;
        stream.setFrom(bytes.constData(), size_t(bytes.size()));
        Win16::ResourceDirectory directory;
        QVERIFY(directory.read(&stream));
        // A copy, since the update works on the entries themselves.
        const std::vector<Win16::Resource> before = directory.groups.front().resources;
        try {
            directory.updateResource(directory.groups.front().resources[0], &stream, Blob(QByteArray(newSize, 'n')));
            QFAIL("no error");
        } catch (const qxl::FormatError& e) {
            QCOMPARE(e.message, message);
        }
        // The refusal has to come before the first write, and the entry in memory must still
        // describe the unchanged file.
        QCOMPARE(Bytes(stream), bytes);
        QCOMPARE(directory.groups.front().resources[0].length, before[0].length);
    }

    void foreignEntryRefused()
    {
        const TinyNe ne(4, { 40 });
        qxl::BufferStream stream;
        stream.setFrom(ne.bytes.constData(), size_t(ne.bytes.size()));
        Win16::ResourceDirectory directory;
        QVERIFY(directory.read(&stream));
        // The copy has the same values, yet it is not an element of the directory. An update
        // through it could not reach the real entry, so it ends in a RuntimeError.
        Win16::Resource stranger = directory.groups.front().resources[0];
        QVERIFY_EXCEPTION_THROWN(directory.updateResource(stranger, &stream, Blob("x")), qxl::RuntimeError);
        QCOMPARE(Bytes(stream), ne.bytes);
    }
};

QTEST_GUILESS_MAIN(TestResourceDirectory)
#include "tst_resourcedirectory.moc"
