/*
 * Edits the sound and music file names through a static table of single-line rows, followed by a
 * note that spans the grid. The constructor creates the rows, and the overrides hand the given
 * MendSettings to each of them. Unlike the tables that mix line kinds, the macro here fixes the
 * kind, so an entry gives just label, field and limit.
 */
#include "pagesounds.h"

#include <QGridLayout>
#include <QLabel>
#include <iterator>

namespace Hexmender {

namespace {

#define ROW(label, field, limit) { QT_TRANSLATE_NOOP("Hexmender::PageSounds", label), &MendSettings::field, limit, OverrideRow::SingleLine }
const OverrideRow::RowInfo Rows[] = {
    ROW("Pickup Tool:", soundTool, 9),
    ROW("Open Door:", soundDoor, 8),
    ROW("Death (Bummer):", soundDeath, 10),
    ROW("Level Complete:", soundLevComplete, 10),
    ROW("Open Socket:", soundSocket, 10),
    ROW("Hit Wall (Oof):", soundHitWall, 8),
    ROW("Thief:", soundThief, 10),
    ROW("Sound Enabled:", soundSound, 10),
    ROW("Pickup Quib:", soundQuib, 10),
    ROW("Button:", soundButton, 8),
    ROW("Water Splash:", soundWater, 10),
    ROW("Bomb:", soundBomb, 8),
    ROW("Teleport:", soundTeleporter, 12),
    ROW("Timer Tick:", soundTimer, 10),
    ROW("Time's Up (Bell):", soundBell, 8),
    { nullptr, nullptr, 0, OverrideRow::SingleLine },
    ROW("MIDI 1:", midi1, 10),
    ROW("MIDI 2:", midi2, 10),
    ROW("MIDI 3:", midi3, 10),
    { nullptr, nullptr, 0, OverrideRow::SingleLine },
};
#undef ROW

}

PageSounds::PageSounds(QWidget* parent)
    : MendPage(parent)
{
    QGridLayout* grid = OverrideRow::ScrolledGrid(this);
    // The note needs the same parent as the rows, the widget that holds the grid, so that it is
    // laid out and scrolled with them.
    QWidget* contents = grid->parentWidget();
    int row = OverrideRow::AddRows(grid, Rows, int(std::size(Rows)), staticMetaObject.className(),
                                   contents, rows);
    // The post-increment puts the note on the first row after the table and leaves row one further
    // down, where the stretch goes.
    grid->addWidget(
        new QLabel(tr("NOTE: The above are default values.  They can also be overridden by the .ini file."),
                   contents),
        row++, 0, 1, 3);
    OverrideRow::AddStretch(grid, row);
}

void PageSounds::setValues(const MendSettings* settings)
{
    for (OverrideRow& row : rows)
        row.setValue(*settings, false);
}

void PageSounds::setDefaults(const MendSettings* settings)
{
    for (OverrideRow& row : rows)
        row.setDefault(*settings);
}

void PageSounds::saveTo(MendSettings* settings)
{
    for (const OverrideRow& row : rows)
        row.saveTo(*settings);
}

}
