#pragma once

#include "q2gnode.h"

#include <QString>
#include <list>
#include <string>

namespace qx2 {

// The operator spelled at the start of text, or an empty string when there is none.
std::string matchOperator(const char* text);

// The text of a new game script named gameName: its settings and its
// first level, which has no map yet.
QString NewScriptText(const QString& gameName);

// A .q2g game script as a flat list of syntax nodes; nothing is executed.
class GameScript {
public:
    // Appends the file's top-level nodes in source order. Text that is not
    // a token becomes JunkNodes; only an unopenable or unreadable file
    // throws qxl::IOError, leaving the nodes read so far in the list.
    void read(const QString& path);

    std::list<Q2GNodePtr> nodes;
};

}
