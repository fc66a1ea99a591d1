#pragma once

#include <QtGlobal>

// The names of a map's views and blob patterns by their value: the map
// properties dock shows them translated, the report writes them as they
// stand.
namespace MapOptionNames {
inline constexpr int Count = 3;
inline constexpr const char* Views[Count] = {
    QT_TRANSLATE_NOOP("TesslarMain", "10 x 10"),
    QT_TRANSLATE_NOOP("TesslarMain", "9 x 9"),
    QT_TRANSLATE_NOOP("TesslarMain", "Split"),
};
// The report's view names go without the blanks.
inline constexpr const char* ReportViews[Count] = { "10x10", "9x9", "Split" };
inline constexpr const char* Blobs[Count] = {
    QT_TRANSLATE_NOOP("TesslarMain", "Deterministic"),
    QT_TRANSLATE_NOOP("TesslarMain", "4 Patterns"),
    QT_TRANSLATE_NOOP("TesslarMain", "Extra Random"),
};
}
