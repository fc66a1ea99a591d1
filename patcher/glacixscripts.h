#pragma once

#include <cstddef>

namespace qxl {

// The two whole-file scripts of the Glacix patch: literal bytes, "ff 00"
// for a literal ff, "ff n" / "ff ff h l" / "ff ff ff ff a b c d" skips
// (big-endian counts) and eight ff bytes at the end.
extern const unsigned char GlacixRestoreScript[2625];
extern const unsigned char GlacixApplyScript[2549];

}
