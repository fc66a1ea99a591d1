/*
 * Checks the reader and writer of 16-bit Windows menu and accelerator resources on streams in
 * memory. Fixture bytes are read into items, written again and compared; other tests build the
 * items by hand to see which flag bits the writer works out for itself. The rest covers empty, cut
 * off and too deeply nested resources, where the kind of exception and its message count.
 */
#include "fixture.h"

#include "accelresource.h"
#include "bufferstream.h"
#include "errors.h"
#include "filebytes.h"
#include "menuresource.h"

#include <QtTest>

namespace {

using fixture::Bytes;

// The caller owns the returned stream; the tests hand it straight to a unique_ptr.
qxl::BufferStream* Over(const QByteArray& bytes)
{
    auto stream = new qxl::BufferStream;
    stream->setFrom(bytes.constData(), size_t(bytes.size()));
    return stream;
}

}

class TestMenuResource : public QObject {
    Q_OBJECT

private slots:
    // The game's menu and table, read and written again, byte for byte.
    void roundTrip()
    {
        const QByteArray menuBytes = Fixture::MakeMenu();
        // The zeros stand in for the padding behind a resource. The reader has to stop at the item
        // marked as last, which the position check below confirms.
        std::unique_ptr<qxl::BufferStream> in(Over(menuBytes + QByteArray(9, '\0')));
        Win16::MenuResource menu;
        menu.read(in.get());
        QCOMPARE(in->tell(), long(menuBytes.size()));
        QCOMPARE(int(menu.items.size()), 4);
        const Win16::RcMenuItem& graphics = menu.items[1].children[2];
        QCOMPARE(graphics.text, std::string("&Graphics"));
        QCOMPARE(graphics.children[2].children[1].id, uint16_t(222));
        // Popup bit 0x10, end bit 0x80 and 0x4000 together: the reader keeps the flags as stored,
        // structure bits included.
        QCOMPARE(menu.items[3].flags, uint16_t(0x4090));
        QCOMPARE(menu.items[0].children[4].text, std::string());
        qxl::BufferStream out;
        menu.write(&out);
        QCOMPARE(Bytes(out), menuBytes);

        const QByteArray accelBytes = Fixture::MakeAccelerators();
        std::unique_ptr<qxl::BufferStream> accelIn(Over(accelBytes + QByteArray(3, '\0')));
        Win16::AccelResource table;
        table.read(accelIn.get());
        QCOMPARE(int(table.entries.size()), 9);
        QCOMPARE(table.entries[7].id, uint16_t(500));
        // Serials count from 1, so the entry at index 8 has serial 9.
        QCOMPARE(table.entries[8].serial, 9);
        qxl::BufferStream accelOut;
        table.write(&accelOut);
        QCOMPARE(Bytes(accelOut), accelBytes);
    }

    // The writer sets the popup bit from the presence of children and the end bit from the
    // position among siblings, and ignores what the flags say about either. The other bits pass
    // through.
    void writerDerivesStructureBits()
    {
        Win16::MenuResource menu;
        menu.version = 7;
        menu.headerOffset = 0x1234;
        Win16::RcMenuItem popup;
        popup.flags = 0x80 | 0x08; // a stale end bit, a checked bit
        popup.id = 99;
        popup.text = "P";
        Win16::RcMenuItem child;
        child.flags = 0x10 | 0x80 | 0x0100; // says popup but has no children
        child.id = 100;
        child.text = "C";
        popup.children = { child, child };
        menu.items = { popup, popup };
        qxl::BufferStream out;
        menu.write(&out);
        // The popup's 0x88 becomes 0x18: end bit dropped, popup bit added, checked bit kept. The
        // children's 0x0190 becomes 0x0100, and 0x0180 for the last. A length of 2 includes the
        // zero after the letter.
        const QByteArray expectedItem = Fixture::Le16(0x18) + QByteArray("P", 2) + Fixture::Le16(0x0100)
                                        + Fixture::Le16(100) + QByteArray("C", 2) + Fixture::Le16(0x0180)
                                        + Fixture::Le16(100) + QByteArray("C", 2);
        QByteArray expected = Fixture::Le16(7) + Fixture::Le16(0x1234) + expectedItem + expectedItem;
        // The second popup is the last item, so its flags are 0x18 | 0x80 = 0x98. They start at
        // byte 20, after 4 header bytes and one item of 16.
        expected[4 + expectedItem.size()] = char(0x98);
        QCOMPARE(Bytes(out), expected);

        std::unique_ptr<qxl::BufferStream> in(Over(expected));
        Win16::MenuResource back;
        back.read(in.get());
        // A popup has no id in the stored format, so the 99 set above is lost and reads back as 0.
        QCOMPARE(back.items[0].id, uint16_t(0));
        QCOMPARE(back.version, uint16_t(7));
        QCOMPARE(back.headerOffset, uint16_t(0x1234));
    }

    void singleEntryAndEndBits()
    {
        Win16::AccelResource table;
        table.entries.resize(3);
        table.entries[1].flags = 0x80 | 0x08;
        qxl::BufferStream out;
        table.write(&out);
        const QByteArray bytes = Bytes(out);
        // An entry takes 5 bytes and begins with its flags, so the flags lie at bytes 0, 5 and 10.
        // The end bit is removed from the middle entry and set on the last.
        QCOMPARE(bytes.size(), 15);
        QCOMPARE(uint8_t(bytes[5]), uint8_t(0x08));
        QCOMPARE(uint8_t(bytes[10]), uint8_t(0x80));
        // Writing does not number the entries; serials are given out by read.
        QCOMPARE(table.entries.front().serial, -1);

        // Reading appends and numbers from 1 again.
        std::unique_ptr<qxl::BufferStream> in(Over(bytes));
        table.read(in.get());
        QCOMPARE(int(table.entries.size()), 6);
        QCOMPARE(table.entries[3].serial, 1);
        QCOMPARE(table.entries[5].serial, 3);
    }

    // The end of a list is marked on its last item, so an empty list has nothing to carry the mark
    // and is refused.
    void emptyResources()
    {
        qxl::BufferStream out;
        try {
            Win16::MenuResource().write(&out);
            QFAIL("no error");
        } catch (const qxl::RuntimeError& e) {
            QCOMPARE(e.message, QString("MenuResource cannot be empty!"));
        }
        try {
            Win16::AccelResource().write(&out);
            QFAIL("no error");
        } catch (const qxl::RuntimeError& e) {
            QCOMPARE(e.message, QString("AccelResource cannot be empty!"));
        }
    }

    void damagedResources_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("tooDeep");
        QTest::newRow("menu without end") << Fixture::MakeMenu().left(200) << true << false;
        // Nine entries of 5 bytes make 45, so the last one lacks its final byte.
        QTest::newRow("accelerators without end") << Fixture::MakeAccelerators().left(44) << false << false;
        QByteArray deep = Fixture::Le16(0) + Fixture::Le16(0);
        // 0x90 is popup plus end bit, so each popup is the only item of its level and holds the
        // next one. The limit is 16 levels, and the 17th is refused.
        for (int i = 0; i < 17; ++i)
            deep += Fixture::Le16(0x90) + QByteArray("p", 2);
        deep += Fixture::Le16(0x80) + Fixture::Le16(1) + QByteArray("x", 2);
        QTest::newRow("17 popups deep") << deep << true << true;
    }

    void damagedResources()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, menu);
        QFETCH(bool, tooDeep);
        std::unique_ptr<qxl::BufferStream> in(Over(bytes));
        try {
            if (menu)
                Win16::MenuResource().read(in.get());
            else
                Win16::AccelResource().read(in.get());
            QFAIL("no error");
        } catch (const qxl::FormatError& e) {
            // The two kinds of damage raise different exceptions, and the flag makes sure that
            // neither is taken for the other.
            QVERIFY(tooDeep);
            QCOMPARE(e.message, QString("Menu popups are nested too deeply"));
        } catch (const qxl::IOError& e) {
            QVERIFY(!tooDeep);
            QCOMPARE(e.message, QString("Read past end of stream"));
        }
    }

    void sixteenDeepIsWrittenAndRead()
    {
        Win16::RcMenuItem leaf;
        leaf.id = 5;
        leaf.text = "leaf";
        Win16::RcMenuItem item = leaf;
        // Builds from the inside out: each turn puts the item so far into a new popup, leaving the
        // leaf under 16 of them. The popup flags can stay unset because the writer derives them.
        for (int i = 0; i < 16; ++i) {
            Win16::RcMenuItem popup;
            popup.text = "p";
            popup.children = { item };
            item = popup;
        }
        Win16::MenuResource menu;
        menu.items = { item };
        qxl::BufferStream out;
        menu.write(&out);
        std::unique_ptr<qxl::BufferStream> in(Over(Bytes(out)));
        Win16::MenuResource back;
        back.read(in.get());

        Win16::RcMenuItem deeper;
        deeper.text = "p";
        deeper.children = { item };
        menu.items = { deeper };
        qxl::BufferStream refused;
        // One level more is refused when writing too, so the writer cannot produce a menu that the
        // reader would reject as too deep.
        QVERIFY_EXCEPTION_THROWN(menu.write(&refused), qxl::FormatError);
    }
};

QTEST_GUILESS_MAIN(TestMenuResource)
#include "tst_menuresource.moc"
