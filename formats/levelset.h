#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace qxl {

class LevelData;
class Stream;

// A first-release levelset file. It holds one reference of each level.
class Levelset {
public:
    static constexpr uint32_t DefaultMagic = 0x0002AAAC;

    explicit Levelset(int count = 0);
    Levelset(const Levelset& other);
    Levelset& operator=(const Levelset&) = delete;
    ~Levelset();

    void read(Stream* stream);
    void write(Stream* stream);

    LevelData* addLevel();
    void addLevel(LevelData* level);
    void insertLevel(int index, LevelData* level);
    LevelData* takeLevel(int index);

    static std::string RandomPassword();

    std::vector<LevelData*> levels;
    uint32_t magic = DefaultMagic;
};

// 0 when the file cannot be read, 2 for a levelset, 1 for anything else.
int DetermineLevelsetType(const QString& path);

}
