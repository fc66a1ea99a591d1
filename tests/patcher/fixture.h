#pragma once

// A small, deterministic stand-in for the first game's Win16 executable,
// built from the file layout alone: an MZ stub, an NE header with its
// segment table, a resource table (alignment shift 4) with seven bitmaps
// of several header kinds, a menu with nested popups and an accelerator
// table, the fixed-offset texts and the code regions in their game state.
// Everything else is seeded random filler, so comparing a written file
// byte by byte with the original shows every stray write.

#include "bufferstream.h"
#include "filebytes.h"
#include "mendfields.h"
#include "mendsettings.h"
#include "quibsmods.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>
#include <cstdint>
#include <cstring>
#include <random>

namespace Fixture {

// The resources end exactly here, which an assertion in Make checks. A resource that takes another
// number of 16-byte units needs a new value.
constexpr int FileSize = 267776;
constexpr int NeHeader = 0x400;
constexpr int SegmentTable = NeHeader + 0x40;
// Eight segment entries of 8 bytes fill the 0x40 bytes from SegmentTable, so the resource table
// starts directly behind them at 0x480.
constexpr int ResourceTable = NeHeader + 0x80;
constexpr int AlignShift = 4;
// The end of the last segment: sector 124 of 512 bytes starts at 63488 and holds 0x2000 bytes,
// which gives 71680.
constexpr int ResourceArea = 71680;

// The texts and their places, as the layout of the executable gives them.
struct TextPlace {
    const char* key;
    int offset;
    // Longest text without its terminator; the place takes capacity + 1 bytes. EntPack at 19048
    // with 11 ends at 19060, just where EntPackEntry begins, so one byte too many would damage the
    // neighbour.
    int capacity;
};

// The keys must match those in MendFields::Texts, where StockText looks up the value for a place.
inline const QVector<TextPlace>& TextPlaces()
{
    static const QVector<TextPlace> places = {
        { "PrgTitle", 19734, 16 }, { "EntPack", 19048, 11 }, { "EntPackEntry", 19060, 16 },
        { "QuibsDAT", 19156, 9 }, { "Default Sounds/Tool", 19466, 9 },
        { "Default Sounds/Door", 19476, 8 }, { "Default Sounds/Death", 19485, 10 },
        { "Default Sounds/LevComplete", 19496, 10 }, { "Default Sounds/Socket", 19507, 10 },
        { "Default Sounds/HitWall", 19518, 8 }, { "Default Sounds/Thief", 19527, 10 },
        { "Default Sounds/Sound", 19538, 10 }, { "Default Sounds/Quib", 19549, 10 },
        { "Default Sounds/Button", 19560, 8 }, { "Default Sounds/Water", 19569, 10 },
        { "Default Sounds/Bomb", 19580, 8 }, { "Default Sounds/Teleporter", 19589, 12 },
        { "Default Sounds/Timer", 19602, 10 }, { "Default Sounds/Bell", 19613, 8 },
        { "Default Sounds/Midi1", 19622, 10 }, { "Default Sounds/Midi2", 19633, 10 },
        { "Default Sounds/Midi3", 19644, 10 }, { "Part Texts/Part1", 22230, 129 },
        { "Part Texts/Part2", 22360, 114 }, { "Part Texts/Part3", 22475, 121 },
        { "Part Texts/Part4", 22597, 123 }, { "Part Texts/Part5", 22721, 120 },
        { "Part Texts/Part6", 22842, 114 }, { "Part Texts/Part7", 22957, 125 },
        { "Part Texts/Part8", 23083, 101 }, { "Part Texts/Part9", 23185, 131 },
        { "Part Texts/Part10", 23317, 60 }, { "End Game/Msg1", 21614, 57 },
        { "End Game/Msg2", 21672, 154 }, { "End Level/FirstTry", 21300, 18 },
        { "End Level/GoZapclub", 21319, 14 }, { "End Level/Finished", 21334, 20 },
        { "End Level/AtLast", 21355, 20 }, { "End Level/TimeRecord", 21431, 50 },
        { "End Level/BeatTR", 21485, 49 }, { "End Level/IncScore", 21538, 54 },
        { "End Game/MsgScore", 21828, 381 }, { "Miscellaneous/Death1", 18806, 49 },
        { "Miscellaneous/Death2", 18856, 40 }, { "Miscellaneous/Death3", 18898, 29 },
        { "Miscellaneous/Death4", 18928, 35 }, { "Miscellaneous/Death5", 18964, 30 },
        { "Miscellaneous/Death6", 18996, 19 }, { "Miscellaneous/NewGame", 18594, 157 },
        { "Miscellaneous/SkipLev", 20748, 88 }, { "Miscellaneous/NoTimers", 18554, 39 },
        { "Miscellaneous/NoMemory", 18752, 52 }, { "Miscellaneous/CorruptDAT", 20838, 39 },
        { "Menus/Cheat", 20017, 17 },
    };
    return places;
}
// A second copy of the title with the same capacity. Make fills both places, and the write tests
// expect both to change together.
constexpr int PrgTitleCopy = 18536;

// Spaces are dropped first, so literals split over several source lines may join without one
// between two bytes.
inline QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Both states of a region have the same length, so either can overwrite the other without moving
// the code behind it; at 15457 seven bytes stand for seven.
struct CodeRegion {
    int offset;
    QByteArray unpatched;
    QByteArray patched;
};

inline const QVector<CodeRegion>& QXPatchRegion()
{
    static const QVector<CodeRegion> regions = {
        { 31891,
          Hex("8a d8 2a ff 8b c3 d1 e3 03 d8 d1 e3 8d 7e f6 8d b7 6c 06 8c d0 8e c0 a5 a5 a5 8a 46 f7 2a e4 8b"
              "5e 0e 89 07 80 7e f6 01 75 07 b8 01 00 e9 d8 01 90 80 7e f6 02 74 03 e9 c7 01 80 7e fd 40 72 09"
              "80 7e fd 6f 77 03 e9 98 01 80 7e fd 0a 75 03 e9 8f 01"),
          Hex("b3 06 f6 e3 89 c3 8d 7e f6 8d b7 6c 06 8c d0 8e c0 a5 a5 a5 8a 46 f7 28 e4 8b 5e 0e 89 07 80 7e"
              "f6 01 75 08 b8 01 00 e9 de 01 eb f8 80 7e f6 02 74 03 e9 cc 01 80 7e fd 40 72 0f 80 7e fd 6f 77"
              "09 83 7e 12 00 74 dd e9 97 01 80 7e fd 0a 75 02 eb ef") },
    };
    return regions;
}

// These six regions belong together: a file with just one of them patched is refused as
// unrecognized. A test picks the last region by its index 5, so new entries must not shift it.
inline const QVector<CodeRegion>& FullSecRegions()
{
    static const QVector<CodeRegion> regions = {
        { 15275, Hex("ad"), Hex("81") },
        { 15457, Hex("0b c0 7c 03 e9 c1 00"), Hex("80 36 f7 0a 20 eb e7") },
        { 38756,
          Hex("fc 16 50 6a 02 9a 88 09 00 00 3d 02 00 73 05 33 c0 eb 35 90 81 7e fc ac aa 75 f4 56 8d 46 fc 16"
              "50 6a 02"),
          Hex("fa 16 50 6a 04 9a 88 09 00 00 3d 04 00 73 04 33 c0 eb 35 31 c0 f6 06 f7 0a 20 75 02 b0 0a a3 4e"
              "06 eb 10") },
        { 26973, Hex("8b 1e 80 16"), Hex("e9 a2 00 90") },
        { 27110,
          Hex("d1 e0 93 2e ff a7 ee 07 36 08 36 08 36 08 36 08 ce 08 ce 08 ce 08 ce 08 56 09 56 09 56 09 56 09"
              "c6 09 c6 09 c6 09 c6 09 a0 0a a0 0a a0 0a a0 0a 7c 0b 7c 0b 7c 0b 7c 0b 9e 0d 9e 0d 9e 0d"),
          Hex("24 fc d1 e8 93 2e ff a7 f0 07 36 08 ce 08 56 09 c6 09 a0 0a 7c 0b 9e 0d d2 0e 14 10 8b 46 22 a3"
              "4e 06 8b 1e 80 16 e9 52 ff 8b 1e 4e 06 3b 5e 20 74 05 c7 46 20 00 00 8b 1e 80 16 e9 d2 0b") },
        { 30194, Hex("8b 1e 80 16"), Hex("e9 1a f4 90") },
    };
    return regions;
}

inline const CodeRegion& GlacixProbe()
{
    static const CodeRegion probe = {
        32448,
        Hex("89 5e f4 80 bf 00 04 31 74 70 8a 07 88 46 fd 8a d8 2a ff 8b c3 d1 e3 03 d8 d1 e3 8d 7e f6 8d b7"
            "6c 06 8c d0 8e c0 a5 a5 a5 8a 46 f9 2a e4 8b 5e 10 89 07 80 7e f8 01 75 07 b8 01 00 eb 43 90 90"
            "80 7e f8 02 75 34 8a 46 fd 2a e4 3d 30 00 74 12 77 28 2c 06 7c 24 2c 03 7e 08 2c 11 7c 1c 2c 03"
            "7f 18"),
        Hex("80 bf 00 04 31 74 73 8a 07 88 46 fd 8a d8 2a ff 8b c3 d1 e3 03 d8 d1 e3 8d 7e f6 8d b7 6c 06 8c"
            "d0 8e c0 a5 a5 a5 8a 46 f9 2a e4 8b 5e 10 89 07 80 7e f8 01 75 06 b8 01 00 eb 46 90 80 7e f8 02"
            "75 38 8a 46 fd 3c 0b 75 08 80 7e 06 38 74 e7 eb 29 3c 04 7f 0d 80 7e 06 38 75 db 81 07 07 00 eb"
            "d5 90"),
    };
    return probe;
}

// Four bytes stand here in either state, and the tests replace exactly that many.
constexpr int FirstTryOffset = 43607;
inline QByteArray FirstTry(bool patched)
{
    return patched ? Hex("b8 00 00 90") : Hex("8b 87 30 0a");
}

// Where the level numbers stand: the actual one three times, the fake one
// twice and the fake one plus one twice.
constexpr int LastLevelOffsets[] = { 37312, 47636, 47900 };
constexpr int FakeLevelOffsets[] = { 37305, 47892 };
// With a fake last level of 144 these places hold 145. They are 16 bits wide, so 65535 plus one is
// stored as 0.
constexpr int FakePlusOneOffsets[] = { 40837, 42713 };

// One resource as the fixture placed it.
struct PlacedResource {
    int type;
    QString name;   // stored name, or the decimal id
    int offset;     // bytes
    int area;       // bytes, whole units
    QByteArray data; // without the padding
};

enum Variant {
    Stock,               // the game as shipped
    Patched,             // all four code patches applied, other level numbers
    NotNE,               // the new header's signature is not "NE"
    BadAlignShift,       // resource alignment shift 16
    TruncatedResources,  // ends inside the resources
    TruncatedFields,     // ends before the level numbers
};

// The list keeps the order of the file, and its offsets describe the uncut layout. In the
// truncated variants an offset may therefore lie beyond the end of bytes.
struct GameExe {
    QByteArray bytes;
    QVector<PlacedResource> resources;

    // The type is needed besides the name, because QUIBSMENU names both the menu (4) and the
    // accelerators (9). The pointer leads into the list and stays valid only while the GameExe
    // lives and its list is unchanged; no match gives null.
    const PlacedResource* find(int type, const QString& name) const
    {
        for (const PlacedResource& r : resources) {
            if (r.type == type && r.name == name)
                return &r;
        }
        return nullptr;
    }
};

// Low byte first. Bits above the sixteenth are dropped, so 70000 is stored as 4464.
inline void Put16(QByteArray& b, int at, int value)
{
    b[at] = char(value & 0xff);
    b[at + 1] = char((value >> 8) & 0xff);
}

inline void Put32(QByteArray& b, int at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((value >> (8 * i)) & 0xff);
}

// Overwrites in place and never grows the array. The caller must make sure that the bytes end
// inside it, since memcpy checks nothing.
inline void PutBytes(QByteArray& b, int at, const QByteArray& bytes)
{
    memcpy(b.data() + at, bytes.constData(), size_t(bytes.size()));
}

inline QByteArray Le16(int value)
{
    QByteArray b(2, '\0');
    Put16(b, 0, value);
    return b;
}

inline QByteArray Le32(uint32_t value)
{
    QByteArray b(4, '\0');
    Put32(b, 0, value);
    return b;
}

// A device-independent bitmap header of the given size (12 = core header,
// 40 = information header, 64 = its OS/2 form, 108 and 124 = the later
// Windows forms), its colour table and the pixel rows from the filler.
inline QByteArray MakeDib(int headerSize, int width, int height, int bitCount, int coloursUsed,
                          std::mt19937& random)
{
    QByteArray dib;
    // Depths above 8 bits have no colour table. A count of 0 means the full table, so 4 bits give
    // 16 entries, and so do 8 bits with 16 colours used.
    int entries = bitCount <= 8 ? (coloursUsed ? coloursUsed : 1 << bitCount) : 0;
    int entrySize = 4;
    if (headerSize == 12) {
        dib += Le32(12) + Le16(width) + Le16(height) + Le16(1) + Le16(bitCount);
        // The core header has no field for the colours used, so its table is full, and its entries
        // lack the fourth, unused byte.
        entries = bitCount <= 8 ? 1 << bitCount : 0;
        entrySize = 3;
    } else {
        // Rows are padded to 4 bytes: 17 pixels of 8 bits take 17 bytes and become 20, and 93
        // pixels of 24 bits take 279 and become 280.
        const int rowLength = ((width * bitCount + 7) / 8 + 3) & ~3;
        dib += Le32(uint32_t(headerSize)) + Le32(uint32_t(width)) + Le32(uint32_t(height)) + Le16(1)
               + Le16(bitCount) + Le32(0) + Le32(uint32_t(rowLength * height)) + Le32(2835)
               + Le32(2835) + Le32(uint32_t(coloursUsed)) + Le32(0);
        // The larger headers begin with the same 40 bytes. What they add stays zero, 68 bytes for
        // a 108-byte header.
        dib += QByteArray(headerSize - 40, '\0');
    }
    for (int i = 0; i < entries; ++i) {
        // Spreads the levels evenly from 0 to 255: the second of 16 entries gets 17, so its bytes
        // are 17, 238 and 119. The condition avoids dividing by zero for a single entry.
        const int level = entries > 1 ? i * 255 / (entries - 1) : 0;
        dib += char(level);
        dib += char(255 - level);
        dib += char((level * 7) & 0xff);
        if (entrySize == 4)
            dib += '\0';
    }
    const int rowLength = ((width * bitCount + 7) / 8 + 3) & ~3;
    QByteArray pixels(rowLength * height, '\0');
    // Draws one number per byte from the shared generator, so a changed image size also changes
    // the pixels of the images made after it.
    for (char& c : pixels)
        c = char(random() & 0xff);
    return dib + pixels;
}

// The game's menu: four popups, one of them nesting two levels deeper,
// separators, grayed and checked items and the right-aligned Help popup.
inline QByteArray MakeMenu()
{
    // The template header: version 0 and no extra header bytes.
    QByteArray m = Le16(0) + Le16(0);
    // Unlike an item, a popup carries no id. Its entries follow directly, up to and including the
    // one with the end flag 0x80.
    auto popup = [&](int flags, const char* text) { m += Le16(flags); m += text; m += '\0'; };
    auto item = [&](int flags, int id, const char* text) {
        m += Le16(flags);
        m += Le16(id);
        m += text;
        m += '\0';
    };
    popup(0x10, "&Game");
    item(0x00, 101, "&New Game\tF2");
    item(0x00, 102, "&Pause\tF3");
    item(0x00, 103, "&Best Times...");
    item(0x01, 104, "&Skip Level");
    item(0x00, 0, "");
    item(0x80, 105, "E&xit\tAlt+X");
    popup(0x10, "&Options");
    item(0x08, 201, "&Sound");
    item(0x08, 202, "&Music");
    popup(0x90, "&Graphics");
    item(0x08, 211, "&VGA Colors");
    item(0x00, 212, "&EGA Colors");
    popup(0x90, "&Monochrome");
    item(0x00, 221, "&Normal");
    // This end flag closes Monochrome. Monochrome and Graphics carry the flag too, being last in
    // their own levels, so the next entry stands at the top level again.
    item(0x80, 222, "&Inverted");
    popup(0x10, "&Level");
    item(0x00, 301, "&Restart\tCtrl+R");
    item(0x00, 302, "&Next\tCtrl+N");
    item(0x00, 303, "&Previous\tCtrl+P");
    item(0x80, 304, "&Go To...\tCtrl+G");
    // 0x4090 joins right alignment 0x4000, the end flag 0x80 and the popup flag 0x10, so this is
    // the last popup of the top level.
    popup(0x4090, "&Help");
    item(0x00, 401, "&Contents\tF1");
    item(0x00, 402, "&How to Play");
    item(0x00, 0, "");
    item(0x80, 403, "&About Brickbolt...");
    return m;
}

// Keys of the menu's commands, and one (Ctrl+Alt+Q) that no item carries.
inline QByteArray MakeAccelerators()
{
    struct Entry { int flags, key, id; };
    // The flags add up: 0x01 virtual key, 0x08 Ctrl, 0x10 Alt, 0x80 last entry. So 0x91 on X means
    // Alt+X and also ends the table. Keys 0x70 to 0x72 are F1 to F3.
    const Entry entries[] = {
        { 0x01, 0x71, 101 }, { 0x01, 0x72, 102 }, { 0x09, 'R', 301 }, { 0x09, 'N', 302 },
        { 0x09, 'P', 303 }, { 0x09, 'G', 304 }, { 0x01, 0x70, 401 }, { 0x19, 'Q', 500 },
        { 0x91, 'X', 105 },
    };
    QByteArray a;
    // Five bytes per entry without padding, so nine entries take 45 bytes and, once placed, an
    // area of 48.
    for (const Entry& e : entries) {
        a += char(e.flags);
        a += Le16(e.key);
        a += Le16(e.id);
    }
    return a;
}

inline QByteArray MakeIcon(std::mt19937& random)
{
    // An icon states twice its height, 64 for 32 visible rows, because the colour rows and the
    // mask rows both count.
    QByteArray icon = MakeDib(40, 32, 64, 4, 0, random);
    // Byte 20 is the image size, which MakeDib worked out for 64 colour rows; zero is allowed for
    // uncompressed images.
    Put32(icon, 20, 0);
    // Header, 16 colours, 32 rows of 16 colour bytes and 32 rows of 4 mask bytes: 744 in total.
    return icon.left(40 + 64 + 512 + 128);
}

inline QByteArray MakeGroupIcon()
{
    // One entry: 32 by 32 pixels, 16 colours, 1 plane, 4 bits, 744 bytes, icon id 1. Length and id
    // must agree with the icon that Make places.
    return Le16(0) + Le16(1) + Le16(1) + QByteArray("\x20\x20\x10\x00", 4) + Le16(1) + Le16(4)
           + Le32(744) + Le16(1);
}

// The stock value of a text field (story parts with their level heading).
inline QByteArray StockText(const char* key)
{
    for (const MendFields::TextField& text : MendFields::Texts) {
        if (QByteArray(text.key) == key)
            return QByteArray(text.stock);
    }
    // An unknown key gives an empty text, which Make would write as a place full of zeros.
    return QByteArray();
}

inline GameExe Make(Variant variant = Stock, uint32_t seed = 0x51C0B017u)
{
    std::mt19937 random(seed);
    GameExe exe;
    QByteArray& b = exe.bytes;
    b.resize(FileSize);
    for (char& c : b)
        c = char(random() & 0xff);

    // MZ header and a stub that says the program needs Windows.
    memset(b.data(), 0, 0x40);
    b[0] = 'M';
    b[1] = 'Z';
    Put16(b, 0x02, 0x80);
    Put16(b, 0x04, 1);
    Put16(b, 0x08, 4);
    Put16(b, 0x0C, 0xFFFF);
    Put16(b, 0x10, 0xB8);
    Put16(b, 0x18, 0x40);
    Put32(b, 0x3C, NeHeader);
    memset(b.data() + 0x40, 0, NeHeader - 0x40);
    PutBytes(b, 0x40, Hex("8c c8 8e d8 ba 10 00 b4 09 cd 21 b8 01 4c cd 21"));
    PutBytes(b, 0x50, QByteArray("Brickbolt needs Microsoft Windows 3.0 or later.\r\n$"));

    // The new header and the tables that follow it, up to the first segment.
    memset(b.data() + NeHeader, 0, 1536 - NeHeader);
    b[NeHeader] = variant == NotNE ? 'L' : 'N';
    b[NeHeader + 1] = 'E';
    b[NeHeader + 2] = 5;
    b[NeHeader + 3] = 10;
    Put16(b, NeHeader + 0x04, 412);
    Put16(b, NeHeader + 0x06, 6);
    Put16(b, NeHeader + 0x0C, 0x0302);
    Put16(b, NeHeader + 0x0E, 2);
    Put16(b, NeHeader + 0x10, 0x1000);
    Put16(b, NeHeader + 0x12, 0x2000);
    Put16(b, NeHeader + 0x14, 0x0010);
    Put16(b, NeHeader + 0x16, 1);
    Put16(b, NeHeader + 0x1A, 2);
    Put16(b, NeHeader + 0x1C, 8);
    Put16(b, NeHeader + 0x1E, 3);
    Put16(b, NeHeader + 0x20, 36);
    Put16(b, NeHeader + 0x22, 0x40);
    Put16(b, NeHeader + 0x24, 0x80);
    Put16(b, NeHeader + 0x26, 377);
    Put16(b, NeHeader + 0x28, 389);
    Put16(b, NeHeader + 0x2A, 395);
    Put32(b, NeHeader + 0x2C, 1442);
    Put16(b, NeHeader + 0x32, 9);
    b[NeHeader + 0x36] = 2;
    Put16(b, NeHeader + 0x3E, 0x030A);

    // Segments in 512-byte sectors: sector, length, flags, minimum size.
    const int segments[8][4] = {
        { 3, 0x4000, 0x0d50, 0x4000 }, { 36, 0x1400, 0x0c71, 0x2000 },
        { 46, 0x2a70, 0x1d10, 0x2a70 }, { 68, 0x1f00, 0x1d10, 0x1f00 },
        { 99, 0x0e00, 0x1d10, 0x0e00 }, { 106, 0x2400, 0x1d10, 0x2400 },
        { 84, 0x1cd4, 0x1d10, 0x1cd4 }, { 124, 0x2000, 0x1d10, 0x2000 },
    };
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 4; ++j)
            Put16(b, SegmentTable + 8 * i + 2 * j, segments[i][j]);
    }

    // Resources, in file order, contiguous from the end of the segments to
    // the end of the file.
    struct Spec {
        int type;
        const char* name; // null: integer id
        int id;
        QByteArray data;
    };
    QVector<Spec> inFile = {
        { 2, nullptr, 200, MakeDib(108, 17, 552, 8, 16, random) },
        { 2, "OBJ32_4E", 0, MakeDib(40, 416, 64, 4, 0, random) },
        { 2, "OBJ32_4", 0, MakeDib(40, 416, 96, 8, 0, random) },
        { 2, "INFOWND", 0, MakeDib(124, 154, 300, 4, 16, random) },
        { 2, "BACKGROUND", 0, MakeDib(12, 160, 236, 8, 0, random) },
        { 2, "OBJ32_1", 0, MakeDib(40, 416, 512, 1, 0, random) },
        { 4, "QUIBSMENU", 0, MakeMenu() },
        { 9, "QUIBSMENU", 0, MakeAccelerators() },
        { 3, nullptr, 1, MakeIcon(random) },
        { 14, "QUIBSICON", 0, MakeGroupIcon() },
        { 2, "QUIBEND", 0, MakeDib(64, 93, 142, 24, 0, random) },
    };
    int position = ResourceArea;
    for (const Spec& spec : inFile) {
        PlacedResource placed;
        placed.type = spec.type;
        placed.name = spec.name ? QString::fromLatin1(spec.name) : QString::number(spec.id);
        placed.offset = position;
        placed.area = (spec.data.size() + 15) & ~15;
        placed.data = spec.data;
        PutBytes(b, position, spec.data);
        position += placed.area;
        exe.resources.push_back(placed);
    }
    Q_ASSERT(position == FileSize);

    // The table lists the bitmaps in another order than the file holds them.
    const QVector<QPair<int, QVector<QString>>> table = {
        { 2, { "OBJ32_4", "OBJ32_4E", "OBJ32_1", "BACKGROUND", "200", "INFOWND", "QUIBEND" } },
        { 3, { "1" } },
        { 4, { "QUIBSMENU" } },
        { 14, { "QUIBSICON" } },
        { 9, { "QUIBSMENU" } },
    };
    const QVector<QString> names = { "OBJ32_4", "OBJ32_4E", "OBJ32_1", "BACKGROUND",
                                     "INFOWND", "QUIBEND", "QUIBSMENU", "QUIBSICON" };
    int at = ResourceTable;
    Put16(b, at, variant == BadAlignShift ? 16 : AlignShift);
    at += 2;
    int namesAt = ResourceTable + 2 + (8 + 7 * 12) + 4 * (8 + 12) + 2;
    QMap<QString, int> nameOffsets;
    for (const QString& name : names) {
        nameOffsets[name] = namesAt - ResourceTable;
        b[namesAt] = char(name.size());
        PutBytes(b, namesAt + 1, name.toLatin1());
        namesAt += 1 + name.size();
    }
    b[namesAt] = 0;
    for (const auto& group : table) {
        Put16(b, at, 0x8000 | group.first);
        Put16(b, at + 2, group.second.size());
        Put32(b, at + 4, 0);
        at += 8;
        for (const QString& name : group.second) {
            const PlacedResource* placed = exe.find(group.first, name);
            Q_ASSERT(placed);
            Put16(b, at, placed->offset >> AlignShift);
            Put16(b, at + 2, placed->area >> AlignShift);
            Put16(b, at + 4, group.first == 3 || group.first == 14 ? 0x1C10 : 0x1030);
            bool isNumber = false;
            const int id = name.toInt(&isNumber);
            Put16(b, at + 6, isNumber ? 0x8000 | id : nameOffsets[name]);
            Put32(b, at + 8, 0);
            at += 12;
        }
    }
    Put16(b, at, 0);
    Q_ASSERT(at + 2 == ResourceTable + 176 && namesAt + 1 == 1401);

    // Resident names, module references, imported names, entry table and
    // the description in the non-resident names.
    int t = 1401;
    b[t++] = 8;
    PutBytes(b, t, "BRICKBLT");
    t += 8 + 3;
    Put16(b, t, 1);
    Put16(b, t + 2, 8);
    Put16(b, t + 4, 13);
    t += 6;
    PutBytes(b, t, QByteArray("\0\6KERNEL\4USER\3GDI", 17));
    t += 17;
    PutBytes(b, t, Hex("01 01 03 10 00 00"));
    t += 6;
    b[t] = 32;
    PutBytes(b, t + 1, "Brickbolt Deluxe for Windows 3.x");

    // The game's texts, each filling its place, and the code as shipped.
    for (const TextPlace& place : TextPlaces()) {
        QByteArray area(place.capacity + 1, '\0');
        // A story part's stock value carries a level heading the game lacks.
        QByteArray text = StockText(place.key);
        if (text.size() > place.capacity)
            text = text.right(place.capacity);
        PutBytes(area, 0, text);
        PutBytes(b, place.offset, area);
        if (QByteArray(place.key) == "PrgTitle")
            PutBytes(b, PrgTitleCopy, area);
    }

    for (const CodeRegion& r : QXPatchRegion())
        PutBytes(b, r.offset, variant == Patched ? r.patched : r.unpatched);
    for (const CodeRegion& r : FullSecRegions())
        PutBytes(b, r.offset, variant == Patched ? r.patched : r.unpatched);
    PutBytes(b, FirstTryOffset, FirstTry(variant == Patched));
    const int fake = variant == Patched ? 120 : 144;
    const int last = variant == Patched ? 125 : 149;
    for (int offset : FakeLevelOffsets)
        Put16(b, offset, fake);
    for (int offset : FakePlusOneOffsets)
        Put16(b, offset, fake + 1);
    for (int offset : LastLevelOffsets)
        Put16(b, offset, last);

    // The Glacix script also reaches into the tileset bitmaps.
    qxl::BufferStream stream;
    stream.setFrom(b.constData(), size_t(b.size()));
    qxl::QuibsMods(&stream).set_Glacix(variant == Patched ? qxl::Patched : qxl::Unpatched);
    b = fixture::Bytes(stream);

    if (variant == TruncatedResources)
        b.truncate(150000);
    if (variant == TruncatedFields)
        b.truncate(40000);
    return exe;
}

}
