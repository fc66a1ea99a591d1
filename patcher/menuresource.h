#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

namespace qxl {
class Stream;
}

namespace Win16 {

// One item of a menu resource; an item with children is a popup.
struct RcMenuItem {
    enum Flags : uint16_t {
        Grayed = 0x01,
        Disabled = 0x02,
        Checked = 0x08,
        Popup = 0x10,
        End = 0x80,
    };

    void read(qxl::Stream* stream);
    void write(qxl::Stream* stream);

    uint16_t flags = 0;
    uint16_t id = 0;
    std::string text;
    std::vector<RcMenuItem> children;
};

struct MenuResource {
    // Popups deeper than this are refused: nothing real nests so far, and
    // the limit keeps a damaged resource from recursing without end.
    static constexpr int MaxDepth = 16;

    void read(qxl::Stream* stream);
    void write(qxl::Stream* stream);

    uint16_t version = 0;
    uint16_t headerOffset = 0;
    std::vector<RcMenuItem> items;
};

}

Q_DECLARE_METATYPE(Win16::RcMenuItem)
