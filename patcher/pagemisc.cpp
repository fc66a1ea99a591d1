/*
 * Builds a scrolled form of message texts from one static table and moves the values between its
 * rows and a MendSettings. The constructor turns the table into the OverrideRow objects of rows;
 * the three overrides loop over that vector, so they need no change when the table grows.
 */
#include "pagemisc.h"

#include <QGridLayout>
#include <iterator>

namespace Hexmender {

namespace {

// The context spelled here is the same string that staticMetaObject.className() yields in the
// constructor; when the class is renamed, both must still agree.
#define ROW(label, field, limit, kind) { QT_TRANSLATE_NOOP("Hexmender::PageMisc", label), &MendSettings::field, limit, OverrideRow::kind }
const OverrideRow::RowInfo Rows[] = {
    ROW("Fire Death:", death1, 49, SingleLine),
    ROW("Water Death:", death2, 40, SingleLine),
    ROW("Bomb Death:", death3, 29, SingleLine),
    ROW("Block Death:", death4, 35, SingleLine),
    ROW("Creature Death:", death5, 30, SingleLine),
    ROW("Out of Time:", death6, 19, SingleLine),
    { nullptr, nullptr, 0, OverrideRow::SingleLine },
    ROW("New Game:", newGame, 157, MultiLine),
    ROW("Skip Level:", skipLev, 88, MultiLine),
    { nullptr, nullptr, 0, OverrideRow::SingleLine },
    ROW("Out of Timers:", noTimers, 39, SingleLine),
    ROW("Out of Memory:", noMemory, 52, SingleLine),
    ROW("Corrupt DAT File:", corruptDat, 39, SingleLine),
};
#undef ROW

}

PageMisc::PageMisc(QWidget* parent)
    : MendPage(parent)
{
    QGridLayout* grid = OverrideRow::ScrolledGrid(this);
    // The returned row number is where the grid continues below the table.
    const int row = OverrideRow::AddRows(grid, Rows, int(std::size(Rows)), staticMetaObject.className(),
                                         grid->parentWidget(), rows);
    OverrideRow::AddStretch(grid, row);
}

void PageMisc::setValues(const MendSettings* settings)
{
    for (OverrideRow& row : rows)
        row.setValue(*settings, true);
}

void PageMisc::setDefaults(const MendSettings* settings)
{
    for (OverrideRow& row : rows)
        row.setDefault(*settings);
}

void PageMisc::saveTo(MendSettings* settings)
{
    for (const OverrideRow& row : rows)
        row.saveTo(*settings);
}

}
