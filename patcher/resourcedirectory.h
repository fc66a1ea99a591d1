#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace qxl {
class Stream;
}

namespace Win16 {

// One entry of the New Executable resource table; offset and length count
// alignment units of the table.
struct Resource {
    uint16_t offset = 0;
    uint16_t length = 0;
    uint16_t flags = 0;
    uint16_t id = 0;
    uint32_t reserved = 0;
    std::string storedName;

    void read(qxl::Stream* stream);
    void update(qxl::Stream* stream) const;
    std::string name() const;
};

struct ResourceGroup {
    uint16_t typeId = 0;
    uint16_t count = 0;
    uint32_t reserved = 0;
    std::vector<Resource> resources;

    void read(qxl::Stream* stream);
    void update(qxl::Stream* stream) const;
};

// The bytes of one resource.
struct RcBlob {
    RcBlob() = default;
    explicit RcBlob(uint32_t size) : size(size), data(new uint8_t[size]()) { }

    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data;
};

class ResourceDirectory {
public:
    // False when the stream holds no New Executable; a damaged table throws.
    bool read(qxl::Stream* stream);
    void update(qxl::Stream* stream) const;

    RcBlob loadResource(const Resource& entry, qxl::Stream* stream) const;
    // Replaces the bytes of one of this directory's entries, moving the
    // resources behind it. The whole new layout is checked before the
    // first byte is written.
    bool updateResource(Resource& entry, qxl::Stream* stream, const RcBlob& blob);

    uint32_t tableOffset = 0;
    uint16_t alignShift = 0;
    std::list<ResourceGroup> groups;
};

}
