/*
 * Reads a levelset, offers its levels by number and title, and converts the selected one into a
 * map. loadLevelset has to succeed before importMap can return anything but null. The two share
 * the levelset, which the dialog owns and replaces on each load, and the combo box, whose row
 * numbers double as indexes into the levels. The resize choice is passed to the conversion and
 * outlives the dialog in the settings.
 */
#include "importdialog.h"

#include "errors.h"
#include "fileerrors.h"
#include "filestream.h"
#include "leveldata.h"
#include "levelset.h"
#include "map.h"
#include "settingsfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// Read by the constructor and written by the destructor, so both must use this same key.
const char AutoResizeKey[] = "Import/AutoResize";

}

ImportDialog::ImportDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Import QX1 Map"));

    levelCombo = new QComboBox(this);
    auto* levelLabel = new QLabel(tr("&Level:"), this);
    levelLabel->setBuddy(levelCombo);

    autoResizeBox = new QCheckBox(tr("&Resize level to fit non-blank area"), this);
    // The box starts unchecked when no choice has been stored.
    autoResizeBox->setChecked(SettingsFile().value(QLatin1String(AutoResizeKey), false).toBool());

    auto* warning = new QLabel(tr("Warning:  Certain Level features, such as non-standard button "
                                  "connections, custom monster move order, and invalid tile "
                                  "combinations are not supported by QX2 and will be discarded "
                                  "in the imported map."),
                               this);
    warning->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    grid->addWidget(levelLabel, 1, 0);
    grid->addWidget(levelCombo, 1, 1);
    grid->addWidget(autoResizeBox, 2, 1);
    grid->addWidget(warning, 3, 0, 1, 2);
    // An empty row that can grow takes up spare height between the warning and the buttons.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding),
                  4, 0, 1, 2);
    grid->addWidget(buttons, 5, 0, 1, 2);
}

ImportDialog::~ImportDialog()
{
    // The choice sticks whether the dialog was accepted or not.
    SettingsFile().setValue(QLatin1String(AutoResizeKey), autoResizeBox->isChecked());
    delete levelset;
}

bool ImportDialog::loadLevelset(const QString& path, QString* error)
{
    // The old list and levelset go before anything can fail, so after a failed load importMap
    // finds no level instead of one from the previous file.
    levelCombo->clear();
    delete levelset;
    levelset = nullptr;

    qxl::FileStream stream;
    if (!stream.open(path, qxl::FileStream::Read)) {
        *error = qxl::NotAFileText(path, qxl::FileRole::Levelset);
        // A null text here means there is no more specific explanation, so the general message is
        // used.
        if (error->isNull())
            *error = tr("Could not open '%1' for reading").arg(path);
        return false;
    }

    levelset = new qxl::Levelset;
    try {
        levelset->read(&stream);
    } catch (const std::exception& e) {
        // Levels read before the failure would be offered by nothing.
        delete levelset;
        levelset = nullptr;
        *error = qxl::ReadFailureText(path, e);
        return false;
    }

    // Rows are added in level order, one per level, because importMap uses the row as the level's
    // index. Sorting the list or skipping a level would import the wrong one.
    for (size_t i = 0; i < levelset->levels.size(); ++i) {
        const std::string& title = levelset->levels[i]->title;
        // The level at i = 4 with title MAZE is listed as "005 - MAZE". Both values go into one
        // arg() call, so a "%1" inside a title is not taken for a placeholder.
        levelCombo->addItem(QStringLiteral("%1 - %2").arg(
            QStringLiteral("%1").arg(int(i) + 1, 3, 10, QLatin1Char('0')),
            QString::fromLatin1(title.data(), int(title.size()))));
    }
    return true;
}

qx2::Map* ImportDialog::importMap(int* index)
{
    if (levelCombo->count() == 0 || !levelset)
        return nullptr;
    // The current index is -1 when no row is selected.
    const int current = levelCombo->currentIndex();
    if (current < 0 || size_t(current) >= levelset->levels.size())
        return nullptr;
    // Zero-based, so the level listed as 001 gives 0. When null is returned by the checks above,
    // the caller's variable is left as it was.
    if (index)
        *index = current;

    // The reference is held by map during the conversion, so an exception from importFrom does not
    // leak the new map; release() then hands that reference to the caller.
    qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
    map->importFrom(levelset->levels[size_t(current)], autoResizeBox->isChecked());
    return map.release();
}
