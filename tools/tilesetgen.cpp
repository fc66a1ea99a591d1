// Draws a tileset sheet and writes it as a .tis file.
//   tilesetgen [--index-coded] [--size N] [--sheet PNG] OUTPUT.tis
// The default is the editor's own tileset; --index-coded writes the sheet
// that rendering tests read back (red = graphic index, green and blue =
// position inside the graphic).

#include "indexcodedsheet.h"
#include "tisfile.h"
#include "tileart.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

// Reports a failure on stderr itself, so callers only turn false into an exit status. QSaveFile
// writes to a temporary file and replaces the target on commit, so a failed run leaves an existing
// file as it was.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // The order matters: a short write counts as failure and skips commit(), and the uncommitted
    // data is then discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fprintf(stderr, "tilesetgen: cannot write %s: %s\n", qPrintable(path),
                qPrintable(file.errorString()));
        return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Draws a tileset and writes it as a .tis file.");
    parser.addHelpOption();
    const QCommandLineOption indexCoded("index-coded", "Write the index-coded test sheet.");
    const QCommandLineOption size("size", "Tile size in pixels (1-255, default 32).", "pixels", "32");
    const QCommandLineOption sheet("sheet", "Also save the sheet as a PNG file.", "png");
    parser.addOptions({ indexCoded, size, sheet });
    parser.addPositionalArgument("output", "The .tis file to write.");
    // Exits the program by itself for --help or an unknown option.
    parser.process(app);

    const QStringList outputs = parser.positionalArguments();
    bool sizeOk = false;
    const int tileSize = parser.value(size).toInt(&sizeOk);
    // showHelp() exits with status 2 and does not return, so the code below can rely on one output
    // path and a size of 1 to 255. That range fits the single size byte in TilesetBytes, where 256
    // would be stored as 0.
    if (outputs.size() != 1 || !sizeOk || tileSize < 1 || tileSize > 255)
        parser.showHelp(2);

    const bool coded = parser.isSet(indexCoded);
    const QImage image = coded ? IndexCodedSheet(tileSize) : TileArt::sheet(tileSize);
    // Encoded once in memory, because the same bytes go into the --sheet file and the .tis file.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        fprintf(stderr, "tilesetgen: cannot encode the sheet\n");
        return 1;
    }
    // Runs before the .tis is written, so a failure here leaves that output untouched.
    if (parser.isSet(sheet) && !WriteFile(parser.value(sheet), png))
        return 1;

    const QString name = coded ? QStringLiteral("Index-coded test tiles") : QStringLiteral("Tesslar Standard");
    const QString description = coded
        ? QStringLiteral("Each graphic's red channel holds its index")
        : QStringLiteral("The tiles drawn for Tesslar");
    return WriteFile(outputs.first(), TilesetBytes(name, description, tileSize, png)) ? 0 : 1;
}
