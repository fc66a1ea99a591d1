#pragma once

#include <QString>

namespace qx2 {

class Map;

// Reads the map file at path into map. A path that is no regular file or
// cannot be opened throws qxl::NotOpenedError with the text of its box; the
// reader's own errors come as they are thrown, leaving in map what was read.
void ReadMapFile(const QString& path, Map& map);

}
