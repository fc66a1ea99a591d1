/*
 * Shows one bitmap of the record and lets the user export, import or reset it. The bytes in stored
 * are the master copy, a complete .bmp file; updateGraphic decodes them into image and sets the
 * preview and buttons, so it must follow every change of stored. Records hold the same bytes
 * without the file header, which BitmapFile puts in front on loading and saveTo cuts off again. An
 * import replaces stored only after every check and conversion has succeeded.
 */
#include "pagebitmap.h"

#include "mendsettings.h"
#include "prompts.h"

#include <QBuffer>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVector>
#include <cstdlib>
#include <limits>

namespace Hexmender {

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
// The one bitmap that onImport converts to 8-bit indexed colour.
constexpr int DigitsBitmap = 4;

// The size an imported bitmap must have; 0 by 0 takes any size.
QSize RequiredSize(int bitmap)
{
    switch (bitmap) {
    case 0:
    case 1:
    case 2:
        return QSize(416, 512);
    case 4:
        return QSize(17, 552);
    case 5:
        return QSize(154, 300);
    // A default-constructed size counts as empty, which onImport takes as no demand on the size.
    default:
        return QSize();
    }
}

// Little-endian. The casts to uchar keep bytes from 0x80 up from being sign-extended: A0 01 gives
// 0x01A0, which is 416. The caller must make sure that both bytes exist.
quint32 Read16(const QByteArray& bytes, int at)
{
    return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8;
}

quint32 Read32(const QByteArray& bytes, int at)
{
    return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

// Low byte first, so 14 becomes 0E 00 00 00.
void Append32(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xff);
}

// Where the pixels start and how long the file is, from the bitmap's own
// header. False when the header is cut short or its numbers make no file.
bool FileLayout(const QByteArray& dib, qint64& bitsOffset, qint64& fileSize)
{
    const qint64 n = dib.size();
    if (n < 4)
        return false;
    const qint64 headerSize = Read32(dib, 0);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bitCount = 0;
    qint64 entries = 0;
    qint64 entrySize = 0;
    qint64 imageSize = 0;
    bool uncompressed = true;
    // Headers shorter than 40 bytes are read in the old core layout, with 16-bit dimensions and
    // colour entries of three bytes instead of four.
    if (headerSize < InfoHeaderSize) {
        if (n < 12)
            return false;
        width = Read16(dib, 4);
        height = Read16(dib, 6);
        bitCount = Read16(dib, 10);
        // 8 bits per pixel give 256 entries, so 768 bytes of colour table; above 8 bits there is
        // no table.
        entries = bitCount <= 8 ? qint64(1) << bitCount : 0;
        entrySize = 3;
    } else {
        if (n < 24)
            return false;
        // Both dimensions are signed here. A negative height marks rows stored from the top down,
        // so only its absolute value counts towards the size.
        width = qint32(Read32(dib, 4));
        height = qint32(Read32(dib, 8));
        bitCount = Read16(dib, 14);
        uncompressed = Read32(dib, 16) == 0;
        imageSize = Read32(dib, 20);
        if (bitCount <= 8) {
            if (n < 36)
                return false;
            const qint64 used = Read32(dib, 32);
            // A count of zero stands for the full table, for example 16 entries at 4 bits per
            // pixel.
            entries = used ? used : qint64(1) << bitCount;
        }
        entrySize = 4;
    }
    // A negative width, for one, gives no file that a 32-bit header can name.
    const qint64 limit = std::numeric_limits<quint32>::max();
    if (uncompressed) {
        // Rows are padded to four bytes. At 17 pixels and 8 bits a row needs 17 bytes and takes
        // 20, so 552 rows make 11040 bytes. With a 40-byte header and 256 colours the pixels start
        // at 14 + 40 + 1024 = 1078, and the file is 12118 bytes long.
        qint64 rowLength = (width * bitCount + 7) / 8;
        if (rowLength % 4)
            rowLength += 4 - rowLength % 4;
        // Divides instead of multiplying, because the product of extreme header values could
        // overflow even 64 bits.
        if (rowLength < 0 || (rowLength > 0 && std::llabs(height) > limit / rowLength))
            return false;
        imageSize = rowLength * std::llabs(height);
    }
    // With no usable size, the length of the whole bitmap stands in. That is more than the pixels
    // take, but BitmapFile never copies beyond the bytes it has.
    if (imageSize == 0)
        imageSize = n;
    bitsOffset = FileHeaderSize + headerSize + entries * entrySize;
    fileSize = bitsOffset + imageSize;
    return fileSize <= limit;
}

// The .bmp file of a device-independent bitmap: the file header in front,
// and the fill behind the bitmap (the resource's alignment) dropped.
QByteArray BitmapFile(const QByteArray& dib)
{
    qint64 bitsOffset = 0;
    qint64 fileSize = 0;
    if (!FileLayout(dib, bitsOffset, fileSize)) {
        // Kept whole, so that Export still hands the bytes out; the image
        // will not decode, so nothing of it is written back.
        bitsOffset = FileHeaderSize;
        fileSize = FileHeaderSize + dib.size();
    }
    QByteArray file("BM");
    Append32(file, quint32(fileSize));
    Append32(file, 0);
    Append32(file, quint32(bitsOffset));
    // Drops what lies behind the computed end; a bitmap shorter than its header claims is copied
    // as far as it goes, without padding.
    return file + dib.left(int(qMin<qint64>(fileSize - FileHeaderSize, dib.size())));
}

}

PageBitmap::PageBitmap(int bitmap, QWidget* parent)
    : MendPage(parent)
    , bitmap(bitmap)
    , status(new QLabel(this))
    , exportButton(new QPushButton(tr("&Export..."), this))
    , preview(new QLabel)
{
    auto* importButton = new QPushButton(tr("&Import..."), this);
    auto* resetButton = new QPushButton(tr("&Reset"), this);
    exportButton->setEnabled(false);

    auto* scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::StyledPanel);
    preview->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    scrollArea->setWidget(preview);

    auto* grid = new QGridLayout(this);
    grid->addWidget(status, 0, 0);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    grid->addWidget(exportButton, 0, 2);
    grid->addWidget(importButton, 0, 3);
    grid->addWidget(resetButton, 0, 4);
    grid->addWidget(scrollArea, 1, 0, 1, 5);

    connect(exportButton, &QPushButton::pressed, this, &PageBitmap::onExport);
    connect(importButton, &QPushButton::pressed, this, &PageBitmap::onImport);
    connect(resetButton, &QPushButton::pressed, this, &PageBitmap::resetGraphic);

    // Puts the label, button and preview into the empty state before any record is loaded.
    updateGraphic();
}

void PageBitmap::setValues(const MendSettings* settings)
{
    const QByteArray& dib = settings->bitmapField(bitmap).value;
    if (dib.isEmpty())
        stored.clear();
    else
        stored = BitmapFile(dib);
    updateGraphic();
}

void PageBitmap::setDefaults(const MendSettings*)
{
    // The game's own bitmaps are not part of the stock record.
}

void PageBitmap::saveTo(MendSettings* settings)
{
    // Null when nothing is stored or the stored bytes do not decode; either way the field in the
    // record stays as it was.
    if (image.isNull())
        return;
    settings->bitmapField(bitmap).set(stored.mid(FileHeaderSize));
}

void PageBitmap::onExport()
{
    if (stored.isEmpty())
        return;
    const QString fileName =
        Prompts::Current().saveFileName(this, tr("Export bitmap"), QString(), tr("Bitmap files (*.bmp)"));
    if (fileName.isEmpty())
        return;
    // Writes to a temporary file that replaces the target only on commit, so a failed export
    // leaves an existing file intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        Prompts::Current().critical(this, tr("Export failure"), tr("Could not open %1 for writing").arg(fileName));
        return;
    }
    // The commit is tried only after a complete write; without it the temporary file is discarded.
    if (file.write(stored) != stored.size() || !file.commit())
        Prompts::Current().critical(this, tr("Export failure"), tr("Could not write all of %1").arg(fileName));
}

void PageBitmap::onImport()
{
    const QString fileName = Prompts::Current().openFileName(this, tr("Import bitmap"), QString(),
                                                             tr("Image files (*.bmp *.jpg *.png);"));
    if (fileName.isEmpty())
        return;
    QImage loaded(fileName);
    if (loaded.isNull()) {
        Prompts::Current().critical(this, tr("Import failure"), tr("Could not load image %1").arg(fileName));
        return;
    }

    const QSize required = RequiredSize(bitmap);
    if (!required.isEmpty() && loaded.size() != required) {
        Prompts::Current().critical(
            this, tr("Import failure"),
            tr("The selected image has an incorrect size.\nExpected: %1x%2\nProvided: %3x%4")
                .arg(required.width())
                .arg(required.height())
                .arg(loaded.width())
                .arg(loaded.height()));
        return;
    }

    if (bitmap == DigitsBitmap) {
        // Qt maps an image with an alpha channel onto a fixed, dithered
        // palette even when it has few colours; a bitmap has no alpha.
        if (loaded.hasAlphaChannel())
            loaded = loaded.convertToFormat(QImage::Format_RGB32);
        loaded = loaded.convertToFormat(QImage::Format_Indexed8);
        if (loaded.isNull()) {
            Prompts::Current().critical(this, tr("Import failure"),
                                        tr("Could not convert %1 to indexed color").arg(fileName));
            return;
        }
        // Qt writes a table of 16 colours or fewer at 4 bits per pixel;
        // the game wants 8.
        QVector<QRgb> colours = loaded.colorTable();
        // Black entries go behind the used ones, so the pixel indices stay valid: an image of 5
        // colours gets 251 more.
        while (colours.size() < 256)
            colours.append(qRgb(0, 0, 0));
        loaded.setColorTable(colours);
    }

    // Encoded into a separate buffer, so that a failure leaves the current bitmap in place.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !loaded.save(&buffer, "BMP")) {
        Prompts::Current().critical(this, tr("Import failure"),
                                    tr("Could not convert %1 to a bitmap; the page keeps its bitmap.").arg(fileName));
        return;
    }
    stored = bytes;
    updateGraphic();
}

void PageBitmap::updateGraphic()
{
    if (!stored.isEmpty()) {
        image = QImage::fromData(stored, "BMP");
        status->setText(tr("Stored Bitmap"));
        // Depends on stored, not on the decoded image, so bytes that cannot be shown can still be
        // exported.
        exportButton->setEnabled(true);
    } else {
        image = QImage();
        status->setText(tr("No Graphic Loaded"));
        exportButton->setEnabled(false);
    }
    preview->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label has to take the size of the image
    // itself.
    preview->resize(image.size());
}

// Only the page is emptied. A later saveTo then writes nothing, rather than clearing the field of
// the record.
void PageBitmap::resetGraphic()
{
    stored.clear();
    updateGraphic();
}

}
