/*
 * Edits the story parts and end-game texts as multi-line rows made from one static table. The
 * constructor builds the rows once, in table order, and the overrides then run over them to load,
 * reset or save a MendSettings.
 */
#include "pagestoryline.h"

#include <QGridLayout>
#include <iterator>

namespace Hexmender {

namespace {

// Each entry binds a label to a MendSettings member through a pointer to member, so one loop can
// serve all the fields. The limit belongs to its field, such as 129 for part1 and 60 for part10,
// and must not be copied between entries.
#define ROW(label, field, limit) { QT_TRANSLATE_NOOP("Hexmender::PageStoryline", label), &MendSettings::field, limit, OverrideRow::MultiLine }
const OverrideRow::RowInfo Rows[] = {
    ROW("Part 1:", part1, 129),
    ROW("Part 2:", part2, 114),
    ROW("Part 3:", part3, 121),
    ROW("Part 4:", part4, 123),
    ROW("Part 5:", part5, 120),
    ROW("Part 6:", part6, 114),
    ROW("Part 7:", part7, 125),
    ROW("Part 8:", part8, 101),
    ROW("Part 9:", part9, 131),
    ROW("Part 10:", part10, 60),
    { nullptr, nullptr, 0, OverrideRow::MultiLine },
    ROW("Endgame 1:", endGameMsg1, 57),
    ROW("Endgame 2:", endGameMsg2, 154),
};
#undef ROW

}

PageStoryline::PageStoryline(QWidget* parent)
    : MendPage(parent)
{
    QGridLayout* grid = OverrideRow::ScrolledGrid(this);
    const int row = OverrideRow::AddRows(grid, Rows, int(std::size(Rows)), staticMetaObject.className(),
                                         grid->parentWidget(), rows);
    OverrideRow::AddStretch(grid, row);
}

void PageStoryline::setValues(const MendSettings* settings)
{
    for (OverrideRow& row : rows)
        row.setValue(*settings, false);
}

void PageStoryline::setDefaults(const MendSettings* settings)
{
    for (OverrideRow& row : rows)
        row.setDefault(*settings);
}

void PageStoryline::saveTo(MendSettings* settings)
{
    for (const OverrideRow& row : rows)
        row.saveTo(*settings);
}

}
