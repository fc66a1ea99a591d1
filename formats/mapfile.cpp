/*
 * Opens the file and hands it to the map's own reader; a failed open leaves the map untouched.
 */
#include "mapfile.h"

#include "fileerrors.h"
#include "filestream.h"
#include "map.h"

void qx2::ReadMapFile(const QString& path, Map& map)
{
    qxl::FileStream stream;
    if (!stream.open(path, qxl::FileStream::Read))
        throw qxl::NotOpenedError(qxl::NotOpenedForReadingText(path, qxl::FileRole::Map));
    map.read(&stream);
    stream.close();
}
