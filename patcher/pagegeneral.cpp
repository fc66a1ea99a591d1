/*
 * Builds the general page from three constant tables and moves their values between the widgets
 * and the settings record. Each table entry holds a pointer to a record member, so the same loops
 * load and save every entry. Absent values are kept apart from present ones: text and number rows
 * use a tick for this, patches the partly ticked state. The constructor fills the row vectors that
 * the other methods walk through.
 */
#include "pagegeneral.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <iterator>

namespace Hexmender {

namespace {

// The label is only marked for translation here. AddRows translates it later under the class name,
// so the context written here must match that name.
#define ROW(label, field, limit) { QT_TRANSLATE_NOOP("Hexmender::PageGeneral", label), &MendSettings::field, limit, OverrideRow::SingleLine }
const OverrideRow::RowInfo TextRows[] = {
    ROW("Game Title:", prgTitle, 16),
    ROW("INI Filename:", entPack, 11),
    ROW("INI Entry:", entPackEntry, 16),
    ROW("Data File:", quibsDat, 9),
};
#undef ROW

struct PatchRow {
    const char* label;
    OptionalField<bool> MendSettings::*field;
};
const PatchRow Patches[] = {
    { QT_TRANSLATE_NOOP("Hexmender::PageGeneral", "Always grant \"First Try\" bonus"), &MendSettings::alwaysFirstTry },
    { QT_TRANSLATE_NOOP("Hexmender::PageGeneral", "QXPatch (fixes crash while walking over squares with two masked tiles)"),
      &MendSettings::qxPatch },
    { QT_TRANSLATE_NOOP("Hexmender::PageGeneral", "FullSec (always start with a full first second, and enable even/odd step control)"),
      &MendSettings::fullSec },
    { QT_TRANSLATE_NOOP("Hexmender::PageGeneral", "Glacix (adds Ice Block support to the game)"), &MendSettings::glacix },
};

struct NumberInfo {
    const char* label;
    OptionalField<int> MendSettings::*field;
};
const NumberInfo Numbers[] = {
    { QT_TRANSLATE_NOOP("Hexmender::PageGeneral", "\"Fake\" Last Level:"), &MendSettings::fakeLastLevel },
    { QT_TRANSLATE_NOOP("Hexmender::PageGeneral", "Actual Last Level:"), &MendSettings::lastLevel },
};

// The executable holds the level numbers in unsigned 16-bit words.
constexpr int MaxLevel = 65535;

}

PageGeneral::PageGeneral(QWidget* parent)
    : MendPage(parent)
{
    // Scrolled where the window is too low for it.
    QGridLayout* grid = OverrideRow::ScrolledGrid(this);
    // The four text rows fill grid rows 1 to 4, so 5 is returned. From there the gap takes 5, the
    // patch heading 6, the patches 7 to 10, the next gap 11, the numbers 12 and 13, and the
    // stretch 14.
    int row = OverrideRow::AddRows(grid, TextRows, int(std::size(TextRows)), staticMetaObject.className(),
                                   this, textRows);
    OverrideRow::AddGap(grid, row++);

    grid->addWidget(new QLabel(tr("Code Patches:"), this), row++, 0, 1, 3);
    for (const PatchRow& patch : Patches) {
        auto* box = new QCheckBox(tr(patch.label), this);
        box->setTristate(true);
        // Partly ticked from the start, so that a page nobody has touched writes no patch.
        box->setCheckState(Qt::PartiallyChecked);
        grid->addWidget(box, row++, 0, 1, 3);
        patchBoxes.push_back({ box, patch.field });
    }
    OverrideRow::AddGap(grid, row++);

    for (const NumberInfo& info : Numbers) {
        // The order of the initialisers follows the members of NumberRow.
        NumberRow number { new QCheckBox(tr(info.label), this), new QSpinBox(this), OverrideRow::StockLabel(this),
                           info.field };
        // Set before any value arrives: a spin box clamps to its range, which would otherwise end
        // at 99.
        number.editor->setRange(0, MaxLevel);
        number.editor->setEnabled(false);
        connect(number.checkBox, &QCheckBox::toggled, number.editor, &QWidget::setEnabled);
        grid->addWidget(number.checkBox, row, 0);
        grid->addWidget(number.editor, row, 1);
        grid->addWidget(number.defaultField, row, 2);
        ++row;
        numberRows.push_back(number);
    }
    // Takes up the spare height, so that the rows stay together at the top.
    OverrideRow::AddStretch(grid, row);
}

void PageGeneral::setValues(const MendSettings* settings)
{
    for (OverrideRow& row : textRows)
        row.setValue(*settings, false);
    for (const PatchBox& patch : patchBoxes) {
        const OptionalField<bool>& value = settings->*patch.field;
        // Present but false is a choice of its own and shows as unticked; only an absent value
        // shows as partly ticked.
        if (value.present)
            patch.checkBox->setCheckState(value.value ? Qt::Checked : Qt::Unchecked);
        else
            patch.checkBox->setCheckState(Qt::PartiallyChecked);
    }
    for (const NumberRow& number : numberRows) {
        const OptionalField<int>& value = settings->*number.field;
        number.checkBox->setChecked(value.present);
        // Loaded even when absent, so the disabled box shows what the record holds.
        number.editor->setValue(value.value);
    }
}

void PageGeneral::setDefaults(const MendSettings* settings)
{
    for (OverrideRow& row : textRows)
        row.setDefault(*settings);
    // The patches have no column for a stock value, so only text and number rows are filled.
    for (const NumberRow& number : numberRows)
        number.defaultField->setText(QString::number((settings->*number.field).value));
}

void PageGeneral::saveTo(MendSettings* settings)
{
    // A text outside Latin-1 throws out of this loop, and then no patch or number is stored.
    for (const OverrideRow& row : textRows)
        row.saveTo(*settings);
    for (const PatchBox& patch : patchBoxes) {
        const Qt::CheckState state = patch.checkBox->checkState();
        // Unticked stores an explicit false, while partly ticked leaves the field untouched.
        if (state != Qt::PartiallyChecked)
            (settings->*patch.field).set(state == Qt::Checked);
    }
    for (const NumberRow& number : numberRows) {
        if (number.checkBox->isChecked())
            (settings->*number.field).set(number.editor->value());
    }
}

}
