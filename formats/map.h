#pragma once

#include "mapdata.h"
#include "taggedfield.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qxl {
class BufferStream;
class LevelData;
class Stream;
}

namespace qx2 {

// The option record of a map ("OPTN" field).
class MapOption {
public:
    enum Viewport {
        Viewport10x10 = 0,
        Viewport9x9 = 1,
        ViewportSplit = 2,
    };

    enum BlobPattern {
        BlobDeterministic = 0,
        Blob4Patterns = 1,
        BlobExtraRandom = 2,
    };

    // The longest record written; longer stored records are cut to it.
    static constexpr int RecordSize = 25;

    void read(qxl::Stream* stream, unsigned long length);
    void write(qxl::Stream* stream) const;
    void setReplayMD5(const unsigned char* digest);

    int view = Viewport10x10;
    int blobPattern = BlobDeterministic;
    uint16_t timeLimit = 0;
    uint8_t replayMD5[16] = {};
    // Option bytes 3 to 5 have no control in the editor; they pass through.
    bool optionFlag3 = false;
    bool optionFlag4 = false;
    bool optionFlag5 = false;
    bool hideLogic = false;
    bool qx1Boots = false;
};

// A whole map with its texts, options, cells, key and replay, and every
// field of the file that is not understood here, kept to be written back.
// Shared by an intrusive reference count: created with one reference, and
// whoever drops the last one deletes it.
class Map {
public:
    struct UnknownField {
        uint32_t tag;              // the four tag bytes as stored, little-endian
        std::vector<uint8_t> data;
    };

    Map() = default;
    ~Map() = default;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    void ref() { ++refs; }
    void unref()
    {
        if (--refs == 0)
            delete this;
    }

    void read(qxl::Stream* stream);
    void write(qxl::Stream* stream) const;
    void copyFrom(const Map* other);

    void importFrom(const qxl::LevelData* level, bool crop);

    // Clue sections of the notes, one per clue tile in reading order.
    std::string clueForTile(int x, int y) const;
    void setClueForTile(int x, int y, const std::string& text);
    void insertClue(int x, int y);
    void deleteClue(int x, int y);

    // Tagged fields, shared by every file in this framing.
    static void writeStringField(qxl::Stream* stream, FieldTag tag, const std::string& text);
    static void writeKeyField(qxl::Stream* stream, FieldTag tag, const uint8_t* key);
    static void writeEmptyField(qxl::Stream* stream, FieldTag tag);
    // A field whose content was built in a buffer.
    static void writeBufferField(qxl::Stream* stream, FieldTag tag,
                                 const qxl::BufferStream& content);

    int refs = 1;
    std::string formatVersion = "7";
    std::string lock;
    std::string title;
    std::string author;
    std::string editorVersion;
    std::string clue;
    std::string note;
    MapOption option;
    MapData mapData;
    uint8_t key[16] = {};
    std::vector<uint8_t> replay;
    bool readOnly = false;
    std::vector<UnknownField> unknownFields;
};

// Holds one reference to a map and drops it when it goes out of scope, so
// that no error path has to release it by hand.
class MapRef {
public:
    MapRef() = default;
    // Takes over a reference the caller already holds (a new map's first one).
    static MapRef Adopt(Map* map)
    {
        MapRef ref;
        ref.m_map = map;
        return ref;
    }
    // Takes a reference of its own.
    explicit MapRef(Map* map) : m_map(map)
    {
        if (m_map)
            m_map->ref();
    }
    MapRef(const MapRef& other) : MapRef(other.m_map) {}
    MapRef(MapRef&& other) noexcept : m_map(other.release()) {}
    MapRef& operator=(MapRef other) noexcept
    {
        std::swap(m_map, other.m_map);
        return *this;
    }
    ~MapRef()
    {
        if (m_map)
            m_map->unref();
    }

    Map* get() const { return m_map; }
    Map* operator->() const { return m_map; }
    Map& operator*() const { return *m_map; }
    explicit operator bool() const { return m_map != nullptr; }
    // Hands the reference back to the caller, who must drop it.
    Map* release()
    {
        Map* map = m_map;
        m_map = nullptr;
        return map;
    }

private:
    Map* m_map = nullptr;
};

}
