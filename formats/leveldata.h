#pragma once

#include "levelmap.h"

#include <cstdint>
#include <list>
#include <string>

namespace qxl {

class Stream;

// Which Trap Button opens which Trap.
struct TrapConnection {
    int32_t buttonX;
    int32_t buttonY;
    int32_t trapX;
    int32_t trapY;

    bool operator==(const TrapConnection& other) const
    {
        return buttonX == other.buttonX && buttonY == other.buttonY
               && trapX == other.trapX && trapY == other.trapY;
    }
};

// Which Clone Button triggers which cloning machine.
struct CloneConnection {
    int32_t buttonX;
    int32_t buttonY;
    int32_t clonerX;
    int32_t clonerY;

    bool operator==(const CloneConnection& other) const
    {
        return buttonX == other.buttonX && buttonY == other.buttonY
               && clonerX == other.clonerX && clonerY == other.clonerY;
    }
};

// One first-release level. Shared by an intrusive reference count: it is
// created with one reference, and whoever drops the last one deletes it.
class LevelData {
public:
    LevelData() = default;
    ~LevelData() = default;
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    void ref() { ++refs; }
    void unref()
    {
        if (--refs == 0)
            delete this;
    }

    // A clipboard record is a file record without its leading size word.
    long read(Stream* stream, bool clipboard);
    long write(Stream* stream, bool clipboard) const;

    void copyFrom(const LevelData* source);

    std::list<LevelPoint> linkedTraps(int x, int y) const;
    std::list<LevelPoint> linkedTrapButtons(int x, int y) const;
    std::list<LevelPoint> linkedCloners(int x, int y) const;
    std::list<LevelPoint> linkedCloneButtons(int x, int y) const;
    bool checkMove(int x, int y) const;

    void trapConnect(int buttonX, int buttonY, int trapX, int trapY);
    void cloneConnect(int buttonX, int buttonY, int clonerX, int clonerY);
    void addMover(int x, int y);

    int refs = 1;
    LevelMap map;
    std::string title;
    std::string hint;
    std::string password;
    std::string author;
    int levelNumber = 0;
    int quibs = 0;
    int timeLimit = 0;
    std::list<TrapConnection> traps;
    std::list<CloneConnection> clones;
    std::list<LevelPoint> movers;
};

}
