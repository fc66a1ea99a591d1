/*
 * Edits the score and record messages as a scrolled list of text rows driven by one static table.
 * Construction fills rows from that table, after which loading, resetting and saving pass the
 * MendSettings to each row in turn. The rows have to exist before any of the three, which the
 * constructor ensures.
 */
#include "pagescores.h"

#include <QGridLayout>
#include <iterator>

namespace Hexmender {

namespace {

#define ROW(label, field, limit, kind) { QT_TRANSLATE_NOOP("Hexmender::PageScores", label), &MendSettings::field, limit, OverrideRow::kind }
// The all-null entries name no field and stand between groups. They count as entries too:
// std::size(Rows) is 10 here, eight messages and two nulls.
const OverrideRow::RowInfo Rows[] = {
    ROW("First Try:", firstTry, 18, SingleLine),
    ROW("2nd-3rd Try:", goZapclub, 14, SingleLine),
    ROW("4th-5th Try:", finished, 20, SingleLine),
    ROW("Further Try:", atLast, 20, SingleLine),
    { nullptr, nullptr, 0, OverrideRow::SingleLine },
    ROW("New Time Record:", timeRecord, 50, SingleLine),
    ROW("Beat Time Record:", beatTR, 49, SingleLine),
    ROW("Improved Score:", incScore, 54, SingleLine),
    { nullptr, nullptr, 0, OverrideRow::SingleLine },
    ROW("Endgame Score:", msgScore, 381, MultiLine),
};
#undef ROW

}

// Scrolled like the other text pages: the stock texts take more room
// than the window's height once they show in full.
PageScores::PageScores(QWidget* parent)
    : MendPage(parent)
{
    QGridLayout* grid = OverrideRow::ScrolledGrid(this);
    const int row = OverrideRow::AddRows(grid, Rows, int(std::size(Rows)), staticMetaObject.className(),
                                         grid->parentWidget(), rows);
    OverrideRow::AddStretch(grid, row);
}

void PageScores::setValues(const MendSettings* settings)
{
    // Dereferences settings unchecked, so it must not be null.
    for (OverrideRow& row : rows)
        row.setValue(*settings, true);
}

void PageScores::setDefaults(const MendSettings* settings)
{
    for (OverrideRow& row : rows)
        row.setDefault(*settings);
}

void PageScores::saveTo(MendSettings* settings)
{
    for (const OverrideRow& row : rows)
        row.saveTo(*settings);
}

}
