#pragma once

#include <QMetaType>
#include <cstdint>
#include <vector>

namespace qxl {
class Stream;
}

namespace Win16 {

// One accelerator entry; serial numbers the entries as read (from 1) and
// is -1 for an entry made in the editor. It is not stored in the table.
struct Accelerator {
    enum Flags : uint8_t {
        VirtualKey = 0x01, // the key is a virtual-key code, not a character
        NoHighlight = 0x02, // the menu is not highlighted when it is used
        Shift = 0x04,
        Control = 0x08,
        Alt = 0x10,
        End = 0x80,
    };

    void read(qxl::Stream* stream);
    void write(qxl::Stream* stream) const;

    uint8_t flags = 0;
    uint16_t key = 0;
    uint16_t id = 0;
    int serial = -1;
};

struct AccelResource {
    void read(qxl::Stream* stream);
    void write(qxl::Stream* stream);

    std::vector<Accelerator> entries;
};

}

Q_DECLARE_METATYPE(Win16::Accelerator)
