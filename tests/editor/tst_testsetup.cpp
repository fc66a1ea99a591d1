#include "filebytes.h"
#include "mainwindowfixture.h"
#include "testsetupdialog.h"

#include <QAbstractItemModel>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace EditorTest;

namespace {

// Also keeps the folder and the filter that each file dialog was opened with.
class SetupPrompts : public TesslarPrompts {
public:
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override
    {
        // Noted before the base class answers, so a dialog that ends up cancelled is counted too.
        folders << folder;
        filters << filter;
        return TesslarPrompts::openFileName(parent, caption, folder, filter);
    }
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& folder) override
    {
        folders << folder;
        // A folder dialog has no filter; the empty entry keeps both lists the same length, so an
        // index means the same dialog in each.
        filters << QString();
        return TesslarPrompts::existingDirectory(parent, caption, folder);
    }

    QStringList folders;
    QStringList filters;
};

// Goes by the label's buddy, not by position. Gives null when the label is not found or its buddy
// is no line edit.
QLineEdit* EditOf(TestSetupDialog& dialog, const QString& label)
{
    QLabel* found = LabelBeside(dialog, label);
    return found ? qobject_cast<QLineEdit*>(found->buddy()) : nullptr;
}

// The browse button of a row: the tool button in the row's grid line.
QToolButton* BrowseOf(TestSetupDialog& dialog, QLineEdit* edit)
{
    // Positions mean something only once the layout has run, so callers show the dialog first. A
    // button matches when its vertical centre lies within the field, ends included: for a field
    // from y 40 to 60, one centred at 50 matches and one at 80 does not.
    for (QToolButton* button : dialog.findChildren<QToolButton*>()) {
        if (button->geometry().center().y() >= edit->geometry().top()
            && button->geometry().center().y() <= edit->geometry().bottom())
            return button;
    }
    return nullptr;
}

void Press(TestSetupDialog& dialog, QDialogButtonBox::StandardButton which)
{
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

QVariant Stored(const char* key)
{
    // A new QSettings object sees what other objects in this process have set, so no sync is
    // needed between a dialog's Save and this read.
    return QSettings().value(QLatin1String(key));
}

// What a completer offers for everything in `folder`, by file name.
QStringList Completions(QCompleter* completer, const QString& folder)
{
    // The slash at the end makes the completer list what lies inside the folder instead of
    // matching the folder's own name.
    completer->setCompletionPrefix(folder + QLatin1Char('/'));
    QStringList names;
    for (int row = 0; completer->setCurrentRow(row); ++row)
        names << QFileInfo(completer->currentCompletion()).fileName();
    // Sorted by character code, capitals first, to fit the expected lists whatever order the model
    // gives.
    names.sort();
    return names;
}

const QString ProtonLabel = QStringLiteral("&Proton Path:");
const QString SteamLabel = QStringLiteral("&Steam root Path:");
const QString Quibs2Label = QStringLiteral("&Quibs2.exe Path:");
const QString PixaLabel = QStringLiteral("&Pixaweb URL:");

}

class TestTestSetup : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so no row sees what an
    // earlier one stored.
    void init() { ClearSettings(); }

    void showsStoredValuesAndSavesThemAsTyped();
    void storesNothingWithoutSave_data();
    void storesNothingWithoutSave();
    void browseFillsItsField_data();
    void browseFillsItsField();
    void completersOfferWhatEachFieldTakes_data();
    void completersOfferWhatEachFieldTakes();
};

void TestTestSetup::showsStoredValuesAndSavesThemAsTyped()
{
    {
        TestSetupDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Setup testing parameters"));
        for (const QString& label : { ProtonLabel, SteamLabel, Quibs2Label })
            QCOMPARE(EditOf(dialog, label)->text(), QString());
        // With nothing stored the address is the default one, and Save keeps it.
        QCOMPARE(EditOf(dialog, PixaLabel)->text(), QString::fromLatin1(TestSettings::DefaultPixaUrl));
        // The outer spaces and the relative path below would show up any trimming or path check on
        // the way to the settings.
        EditOf(dialog, ProtonLabel)->setText(QStringLiteral("  /opt/proton/proton "));
        EditOf(dialog, Quibs2Label)->setText(QStringLiteral("relative/quibs2.exe"));
        Press(dialog, QDialogButtonBox::Save);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // Exactly as typed: no trimming, no check, empty ones stored as empty.
    QCOMPARE(Stored(TestSettings::ProtonExe), QVariant(QStringLiteral("  /opt/proton/proton ")));
    QCOMPARE(Stored(TestSettings::SteamRoot), QVariant(QString()));
    QCOMPARE(Stored(TestSettings::Quibs2Exe), QVariant(QStringLiteral("relative/quibs2.exe")));
    QCOMPARE(Stored(TestSettings::PixaUrl), QVariant(QString::fromLatin1(TestSettings::DefaultPixaUrl)));

    {
        TestSetupDialog dialog;
        QCOMPARE(EditOf(dialog, ProtonLabel)->text(), QStringLiteral("  /opt/proton/proton "));
        QCOMPARE(EditOf(dialog, Quibs2Label)->text(), QStringLiteral("relative/quibs2.exe"));
        EditOf(dialog, PixaLabel)->clear();
        Press(dialog, QDialogButtonBox::Save);
    }
    // An empty address stays empty; it does not fall back to the default.
    QCOMPARE(Stored(TestSettings::PixaUrl), QVariant(QString()));
    TestSetupDialog dialog;
    QCOMPARE(EditOf(dialog, PixaLabel)->text(), QString());
    // The static getter has to agree with the field, as it can be called without a dialog.
    QCOMPARE(TestSetupDialog::storedPixaUrl(), QString());
}

void TestTestSetup::storesNothingWithoutSave_data()
{
    // Chooses the way out in the test: 0 presses Cancel, 1 sends Escape, anything else closes the
    // window.
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window closed") << 2;
}

void TestTestSetup::storesNothingWithoutSave()
{
    QFETCH(int, how);
    // An old value gives the test something to lose: had the browsed path been written at once,
    // /old/steam would be gone.
    QSettings().setValue(QLatin1String(TestSettings::SteamRoot), QStringLiteral("/old/steam"));
    SetupPrompts prompts;
    prompts.fileNames << QStringLiteral("/chosen/steam");
    TestSetupDialog dialog;
    dialog.show();
    BrowseOf(dialog, EditOf(dialog, SteamLabel))->click();
    QCOMPARE(EditOf(dialog, SteamLabel)->text(), QStringLiteral("/chosen/steam"));
    EditOf(dialog, PixaLabel)->setText(QStringLiteral("https://elsewhere.example/"));
    if (how == 0)
        Press(dialog, QDialogButtonBox::Cancel);
    else if (how == 1)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(Stored(TestSettings::SteamRoot), QVariant(QStringLiteral("/old/steam")));
    // Absence is checked with contains(), since Save also stores empty strings and an empty value
    // would not tell the two apart.
    QVERIFY(!QSettings().contains(QLatin1String(TestSettings::PixaUrl)));
    QVERIFY(!QSettings().contains(QLatin1String(TestSettings::ProtonExe)));
}

void TestTestSetup::browseFillsItsField_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filter");
    QTest::newRow("Proton") << ProtonLabel << "Browse for Proton executable"
                            << "Executables (*)";
    QTest::newRow("Steam root") << SteamLabel << "Browse for Steam Root" << QString();
    QTest::newRow("game") << Quibs2Label << "Browse for Quibs2 executable"
                          << "Windows Executables (*.exe *.EXE)";
}

void TestTestSetup::browseFillsItsField()
{
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, filter);
    SetupPrompts prompts;
    TestSetupDialog dialog;
    dialog.show();
    QLineEdit* edit = EditOf(dialog, label);
    QToolButton* browse = BrowseOf(dialog, edit);
    QVERIFY(browse);
    QVERIFY(browse->autoRaise());

    // The dialog should open at the field's text, so the first click is expected to pass
    // /typed/before and the second /picked/one.
    edit->setText(QStringLiteral("/typed/before"));
    // One answer for two clicks: the second dialog finds the list empty and counts as cancelled.
    prompts.fileNames << QStringLiteral("/picked/one");
    browse->click();
    QCOMPARE(edit->text(), QStringLiteral("/picked/one"));
    // A cancelled dialog keeps what the field held.
    browse->click();
    QCOMPARE(edit->text(), QStringLiteral("/picked/one"));

    QCOMPARE(prompts.dialogCaptions, QStringList({ caption, caption }));
    QCOMPARE(prompts.folders, QStringList({ QStringLiteral("/typed/before"), QStringLiteral("/picked/one") }));
    QCOMPARE(prompts.filters, QStringList({ filter, filter }));
    // Only one of the dialogs is asked, and only the chosen field changes.
    for (const QString& other : { ProtonLabel, SteamLabel, Quibs2Label }) {
        if (other != label)
            QCOMPARE(EditOf(dialog, other)->text(), QString());
    }
}

void TestTestSetup::completersOfferWhatEachFieldTakes_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("offered");
    const QStringList everything = { "Folder", "Game.EXE", "notes.txt", "proton", "quibs2.exe" };
    QTest::newRow("Proton: every file") << ProtonLabel << everything;
    QTest::newRow("Steam root: folders") << SteamLabel << QStringList({ "Folder" });
    // Game.EXE checks that the suffix is matched without regard to case, and the folder stays in
    // the list so that a user can go down into it.
    QTest::newRow("game: executables") << Quibs2Label << QStringList({ "Folder", "Game.EXE", "quibs2.exe" });
}

void TestTestSetup::completersOfferWhatEachFieldTakes()
{
    QFETCH(QString, label);
    QFETCH(QStringList, offered);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Folder")));
    for (const char* name : { "Game.EXE", "notes.txt", "proton", "quibs2.exe" })
        fixture::WriteBytes(folder.filePath(QLatin1String(name)), QByteArray());
    TestSetupDialog dialog;
    QCompleter* completer = EditOf(dialog, label)->completer();
    QVERIFY(completer);
    QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
    QCOMPARE(Completions(completer, folder.path()), offered);
    QVERIFY(!EditOf(dialog, PixaLabel)->completer());
}

TESSLAR_TEST_MAIN(TestTestSetup)
#include "tst_testsetup.moc"
