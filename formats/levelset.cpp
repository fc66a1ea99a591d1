/*
 * Keeps an ordered list of levels and reads or writes them as a header followed by the level
 * records. The set holds one reference to each level: adding hands a reference over to the set,
 * taking a level out hands it back, and the destructor and read() release what is left.
 */
#include "levelset.h"

#include "errors.h"
#include "filestream.h"
#include "leveldata.h"

#include <cstdlib>

namespace {

bool IsLevelsetMagic(uint32_t magic)
{
    return magic == 0x0002AAAC || magic == 0x0003AAAC
           || magic == 0x0102AAAC || magic == 0x0103AAAC;
}

// Record size word, the four header words, the two layer counts and the
// field-area word: no level record can be shorter.
constexpr long MinRecordSize = 16;

// The level count is stored as a 16-bit word.
constexpr size_t MaxLevels = 0xFFFF;

// The new level carries one reference, which passes to the caller.
qxl::LevelData* NewLevel(int number)
{
    auto level = new qxl::LevelData;
    level->title = "Level " + std::to_string(number);
    level->password = qxl::Levelset::RandomPassword();
    return level;
}

}

qxl::Levelset::Levelset(int count)
{
    for (int i = 1; i <= count; ++i)
        levels.push_back(NewLevel(i));
}

// Makes a deep copy, so editing a level of one set does not change the other.
qxl::Levelset::Levelset(const Levelset& other)
    : magic(other.magic)
{
    levels.reserve(other.levels.size());
    for (const LevelData* source : other.levels) {
        auto level = new LevelData;
        level->copyFrom(source);
        levels.push_back(level);
    }
}

qxl::Levelset::~Levelset()
{
    for (LevelData* level : levels)
        level->unref();
}

// The existing levels are released first, so a failed read does not bring them back.
void qxl::Levelset::read(Stream* stream)
{
    for (LevelData* level : levels)
        level->unref();
    levels.clear();

    magic = stream->read32();
    if (!IsLevelsetMagic(magic))
        throw IOError(ExceptionText("Invalid levelset header"));

    const long count = stream->read16();
    // Checked before reserving memory. A count of 100 needs at least 1600 remaining bytes.
    if (count * MinRecordSize > stream->remaining())
        throw IOError(ExceptionText("Level count exceeds the size of the levelset"));
    levels.reserve(size_t(count));
    for (long i = 0; i < count; ++i) {
        auto level = new LevelData;
        // Added before it is read, so that a level whose read() throws is still owned and released
        // by the set.
        levels.push_back(level);
        level->read(stream, false);
    }
}

void qxl::Levelset::write(Stream* stream)
{
    if (levels.size() > MaxLevels)
        throw RuntimeError(ExceptionText("A levelset cannot hold more than 65535 levels"));

    stream->write32(magic);
    stream->write16(uint16_t(levels.size()));
    int number = 0;
    for (LevelData* level : levels) {
        // Numbers follow the list order, starting at 1, whatever the levels held before. This is
        // why writing modifies them.
        level->levelNumber = ++number;
        level->write(stream, false);
    }
}

qxl::LevelData* qxl::Levelset::addLevel()
{
    LevelData* level = NewLevel(int(levels.size()) + 1);
    levels.push_back(level);
    return level;
}

// Takes over the caller's reference without calling ref(). A caller that keeps using the level on
// its own needs a reference of its own.
void qxl::Levelset::addLevel(LevelData* level)
{
    levels.push_back(level);
}

// An index outside the list is moved to the nearest end, and the caller's reference is taken over
// as in addLevel().
void qxl::Levelset::insertLevel(int index, LevelData* level)
{
    const int count = int(levels.size());
    if (index < 0)
        index = 0;
    else if (index > count)
        index = count;
    levels.insert(levels.begin() + index, level);
}

// The set's reference passes to the caller, who must unref() the level or add it again. A bad
// index gives null.
qxl::LevelData* qxl::Levelset::takeLevel(int index)
{
    if (index < 0 || index >= int(levels.size()))
        return nullptr;
    LevelData* level = levels[size_t(index)];
    levels.erase(levels.begin() + index);
    return level;
}

// Four letters from A to Z, drawn from rand(), so the sequence depends on the program's srand()
// seed.
std::string qxl::Levelset::RandomPassword()
{
    std::string password;
    for (int i = 0; i < 4; ++i)
        password.push_back(char('A' + rand() % 26));
    return password;
}

// Returns 2 for a known levelset magic, 1 for any other readable content, and 0 if the file cannot
// be opened or is too short. Only the first four bytes are examined.
int qxl::DetermineLevelsetType(const QString& path)
{
    FileStream file;
    if (!file.open(path, FileStream::Read))
        return 0;
    try {
        return IsLevelsetMagic(file.read32()) ? 2 : 1;
    } catch (const IOError&) {
        return 0; // shorter than the magic
    }
}
