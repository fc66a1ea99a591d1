/*
 * Shows the playtest paths and the web address in a dialog, filled from the settings when it is
 * built and written back only on Save. The browse buttons just put the chosen path into its field,
 * so Cancel drops that choice along with typed text. The address is read through storedPixaUrl,
 * which supplies a default for it.
 */
#include "testsetupdialog.h"

#include "dircompleter.h"
#include "filecompleter.h"
#include "prompts.h"
#include "settingsfile.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QToolButton>

namespace {

QToolButton* BrowseButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon(QStringLiteral(":/res/document-open-folder-sm.png")));
    button->setAutoRaise(true);
    return button;
}

QLabel* NoteLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Without wrapping, a long note would force the dialog as wide as its text.
    label->setWordWrap(true);
    return label;
}

// A cancelled dialog returns an empty name, which leaves the field alone.
void FillFrom(QLineEdit* edit, const QString& chosen)
{
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

}

TestSetupDialog::TestSetupDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Setup testing parameters"));
    SettingsFile settings;

    auto* exeCompleter = new FileCompleter({ QStringLiteral("*.exe"), QStringLiteral("*.EXE") }, this);
    auto* protonCompleter = new FileCompleter(QStringList(), this);
    auto* steamCompleter = new DirCompleter(this);

    // One row: its line edit with the stored text and the label it is the buddy of.
    auto stored = [&](const char* key) { return settings.value(QLatin1String(key)).toString(); };
    // Hands the new edit back through the pointer, so it lands in the dialog's field, and returns
    // the label for the layout. The buddy link makes the label's mnemonic work: Alt+Q from
    // "&Quibs2.exe Path:" moves the focus to that edit. A null completer means no completion, as
    // for the address.
    auto makeRow = [&](const QString& text, const QString& label, QCompleter* completer, QLineEdit** edit) {
        *edit = new QLineEdit(text, this);
        (*edit)->setCompleter(completer);
        auto* buddyLabel = new QLabel(label, this);
        buddyLabel->setBuddy(*edit);
        return buddyLabel;
    };
    QLabel* protonLabel =
        makeRow(stored(TestSettings::ProtonExe), tr("&Proton Path:"), protonCompleter, &protonExeEdit);
    // By default Tab follows the order in which widgets are created. Making each browse button
    // right after its edit lets Tab go from a field to its button and then to the next row.
    QToolButton* protonBrowse = BrowseButton(this);
    QLabel* steamLabel =
        makeRow(stored(TestSettings::SteamRoot), tr("&Steam root Path:"), steamCompleter, &steamRootEdit);
    QToolButton* steamBrowse = BrowseButton(this);
    QLabel* quibs2Label =
        makeRow(stored(TestSettings::Quibs2Exe), tr("&Quibs2.exe Path:"), exeCompleter, &quibs2ExeEdit);
    QToolButton* quibs2Browse = BrowseButton(this);
    QLabel* pixaLabel = makeRow(storedPixaUrl(), tr("&Pixaweb URL:"), nullptr, &pixaUrlEdit);

    // Created after the fields, so Save and Cancel come last in the Tab order.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, Qt::Horizontal, this);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(4);
    layout->addWidget(protonLabel, 0, 0);
    layout->addWidget(protonExeEdit, 0, 1);
    layout->addWidget(protonBrowse, 0, 2);
    layout->addWidget(steamLabel, 1, 0);
    layout->addWidget(steamRootEdit, 1, 1);
    layout->addWidget(steamBrowse, 1, 2);
    // The last four numbers are row, column, row span and column span: this note starts in row 2
    // and covers all three columns.
    layout->addWidget(
        NoteLabel(tr("Note: Leave Steam-related paths empty to use system-installed locations."), this), 2, 0, 1, 3);
    layout->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Minimum), 3, 0, 1, 3);
    layout->addWidget(quibs2Label, 4, 0);
    layout->addWidget(quibs2ExeEdit, 4, 1);
    layout->addWidget(quibs2Browse, 4, 2);
    layout->addWidget(pixaLabel, 5, 0);
    // The address has no browse button, so its edit also takes the third column.
    layout->addWidget(pixaUrlEdit, 5, 1, 1, 2);
    layout->addWidget(NoteLabel(tr("Notes for playtesting in QX2: <ul><li>The Steam version of Brickbolt 1 "
                                   "(quibs1.exe) may also be used.</li><li>Steam must be <b>running</b> and "
                                   "<b>logged in</b> for playtesting to work properly.</li></ul>"),
                                this),
                      6, 0, 1, 3);
    // This row takes up extra height when the dialog is enlarged, which keeps the rows above
    // together and the buttons at the bottom.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding), 7, 0, 1, 3);
    layout->addWidget(buttons, 8, 0, 1, 3);

    // Has to come after the layout is filled, as the height is taken from what the rows need.
    resize(400, sizeHint().height());

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Save goes to onSaveSettings and not straight to accept, so the values are written before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TestSetupDialog::onSaveSettings);
    connect(protonBrowse, &QToolButton::clicked, this, &TestSetupDialog::onBrowseProton);
    connect(steamBrowse, &QToolButton::clicked, this, &TestSetupDialog::onBrowseSteamRoot);
    connect(quibs2Browse, &QToolButton::clicked, this, &TestSetupDialog::onBrowseQuibs2);
}

QString TestSetupDialog::storedPixaUrl()
{
    // The default becomes a stored value once the user saves, because onSaveSettings writes
    // whatever the field shows. A later change of DefaultPixaUrl would then not reach that user.
    return SettingsFile()
        .value(QLatin1String(TestSettings::PixaUrl), QString::fromLatin1(TestSettings::DefaultPixaUrl))
        .toString();
}

void TestSetupDialog::onSaveSettings()
{
    // The texts are written as they stand in the fields, empty ones included; for the
    // Steam-related paths the dialog's note gives empty a meaning.
    SettingsFile settings;
    settings.setValue(QLatin1String(TestSettings::ProtonExe), protonExeEdit->text());
    settings.setValue(QLatin1String(TestSettings::SteamRoot), steamRootEdit->text());
    settings.setValue(QLatin1String(TestSettings::Quibs2Exe), quibs2ExeEdit->text());
    settings.setValue(QLatin1String(TestSettings::PixaUrl), pixaUrlEdit->text());
    // Comes last, so code that continues after an accepted dialog finds the new values already
    // set.
    accept();
}

void TestSetupDialog::onBrowseProton()
{
    // The field's present text is passed along as the path to start from, and a cancelled prompt
    // leaves it as it was.
    FillFrom(protonExeEdit, Prompts::Current().openFileName(this, tr("Browse for Proton executable"),
                                                            protonExeEdit->text(), tr("Executables (*)")));
}

void TestSetupDialog::onBrowseSteamRoot()
{
    // This setting is a folder, not a program, so the prompt asks for a directory.
    FillFrom(steamRootEdit,
             Prompts::Current().existingDirectory(this, tr("Browse for Steam Root"), steamRootEdit->text()));
}

void TestSetupDialog::onBrowseQuibs2()
{
    // The filter names both spellings because file names can be case-sensitive, the same pair the
    // completer of this field is given.
    FillFrom(quibs2ExeEdit, Prompts::Current().openFileName(this, tr("Browse for Quibs2 executable"),
                                                            quibs2ExeEdit->text(),
                                                            tr("Windows Executables (*.exe *.EXE)")));
}
