/*
 * Checks the record of patch settings: which fields count as present after clearing, after taking
 * the stock values and after assignment, and how bitmap numbers and Latin-1 text are converted.
 * The counts walk four field tables through member pointers, so a field takes part once its table
 * lists it. The tests share no state and can run in any order.
 */
#include "mendfields.h"
#include "mendsettings.h"

#include <QtTest>

namespace {

int PresentCount(const MendSettings& r)
{
    int n = 0;
    for (const MendFields::TextField& f : MendFields::Texts)
        n += (r.*f.field).present;
    for (const MendFields::FlagField& f : MendFields::Flags)
        n += (r.*f.field).present;
    for (const MendFields::NumberField& f : MendFields::Numbers)
        n += (r.*f.field).present;
    for (const MendFields::ResourceField& f : MendFields::Resources)
        n += (r.*f.field).present;
    return n;
}

}

class TestMendSettings : public QObject {
    Q_OBJECT

private slots:
    void clearedAndStock()
    {
        MendSettings r;
        QCOMPARE(PresentCount(r), 0);
        r.bitmapObj32_4.set("bytes");
        r.lastLevel.set(5);
        r.setKnownDefaults();
        // The stock values replace the whole record: the bitmap set above is dropped and level 5
        // becomes 149. A new stock field changes this count.
        QCOMPARE(PresentCount(r), 60);
        QVERIFY(!r.bitmapObj32_4.present && r.bitmapObj32_4.value.isEmpty());
        QCOMPARE(r.fakeLastLevel.value, 144);
        QCOMPARE(r.lastLevel.value, 149);
        QCOMPARE(r.cheat.value, std::string("&Ignore Passwords"));
        QCOMPARE(r.entPackEntry.value, r.prgTitle.value);
        r.clearAll();
        QCOMPARE(PresentCount(r), 0);
        QVERIFY(r.prgTitle.value.empty() && r.lastLevel.value == 0 && !r.glacix.value);
    }

    // Stock texts fill their places exactly; story parts carry a heading.
    void stockLengths()
    {
        int part = 0;
        for (const MendFields::TextField& text : MendFields::Texts) {
            const std::string stock = text.stock;
            if (QByteArray(text.key).startsWith("Part Texts/")) {
                // The headings run from Level 50 to Level 140 in table order, and the capacity
                // excludes them.
                const std::string heading = "(Level " + std::to_string(50 + 10 * part++) + ")\n\n";
                QCOMPARE(stock.substr(0, heading.size()), heading);
                QCOMPARE(int(stock.size() - heading.size()), text.capacity);
            } else {
                QVERIFY2(int(stock.size()) == text.capacity, text.key);
            }
        }
        QCOMPARE(part, 10);
    }

    void assignmentCopiesAbsence()
    {
        MendSettings current;
        current.setKnownDefaults();
        MendSettings fresh;
        fresh.menu.set(QByteArray(1000, 'm'));
        current = fresh;
        // The 60 stock fields must become absent again, leaving the menu alone.
        QCOMPARE(PresentCount(current), 1);
        // The 1000 bytes are shared, not duplicated, by the assignment.
        QVERIFY(current.menu.value.isSharedWith(fresh.menu.value));
    }

    void bitmapNumbers()
    {
        MendSettings r;
        QCOMPARE(&r.bitmapField(0), &r.bitmapObj32_4);
        QCOMPARE(&r.bitmapField(4), &r.bitmapRc200);
        QCOMPARE(&r.bitmapField(6), &r.bitmapQuibEnd);
        // Numbers outside 0 to 6 fall back to the first bitmap.
        QCOMPARE(&r.bitmapField(7), &r.bitmapObj32_4);
        QCOMPARE(&r.bitmapField(-1), &r.bitmapObj32_4);
    }

    void latin1()
    {
        // The euro sign has no Latin-1 code and turns into a question mark.
        QCOMPARE(toLatin1String(QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac!")), std::string("Caf\xe9 ?!"));
        const std::string bytes("\x01\x7f\x80\xff\n", 5);
        QCOMPARE(toLatin1String(QString::fromLatin1(bytes.data(), int(bytes.size()))), bytes);
    }
};

QTEST_GUILESS_MAIN(TestMendSettings)
#include "tst_mendsettings.moc"
