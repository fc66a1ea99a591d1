/*
 * Drives the hint, import and resize dialogs through their real child widgets and checks what they
 * show and return. Because exec() blocks, a test queues its clicks and typing with a zero-delay
 * timer first, and the dialog's own event loop then runs them. Level files go through the
 * project's writer and come back through the import dialog, so writing and reading are tested
 * together. Files and settings share one temporary folder, which must be set up before a dialog is
 * made.
 */
#include "filestream.h"
#include "hinteditdialog.h"
#include "importdialog.h"
#include "leveldata.h"
#include "levelset.h"
#include "map.h"
#include "messageboxanswer.h"
#include "resizedialog.h"
#include "tile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using qx2::Tile;

namespace {

// Placed in a level's top layer, this value must come back from the import as Tile::Wall.
constexpr uint8_t QX1Wall = 0x01;

// Writes a levelset through the project's own writer.
bool WriteLevelset(qxl::Levelset& levelset, const QString& path)
{
    qxl::FileStream stream;
    if (!stream.open(path, qxl::FileStream::Write))
        return false;
    levelset.write(&stream);
    return true;
}

// Clicks as a user would, so the dialog's own accept and reject handling runs. The dialog must
// contain a button box that has the given button, since neither lookup is checked for null.
void ClickButton(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

// Searches nested widgets too. The texts are raw, so a shortcut marker such as the & in "New
// &Width: " is part of what callers must compare.
QStringList LabelTexts(const QWidget* dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

}

class TestMapDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void hintDialog();

    void importListsLevels();
    void importChosenLevel_data();
    void importChosenLevel();
    void importRemembersAutoResize();
    void importFailures_data();
    void importFailures();

    void resizeRanges_data();
    void resizeRanges();

private:
    // Shared by all tests and removed with its contents when the test object is destroyed. A file
    // name used by one test must not clash with another's, and the missing file must really stay
    // missing.
    QTemporaryDir dir;
};

void TestMapDialogs::initTestCase()
{
    QVERIFY(dir.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("QuarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mapdialogs"));
    // setPath() does not affect QSettings objects that already exist, so the redirection has to
    // come before the first one is made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("settings"));
}

void TestMapDialogs::hintDialog()
{
    HintEditDialog dialog(3, 12);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Hint Text"));
    QVERIFY(LabelTexts(&dialog).contains("Hint text for (3, 12):"));

    // Markup from a map file stays text.
    const QString hint = "<img src=\"/etc/hosts\"><b>bold</b>\nsecond line";
    dialog.setHintText(hint);
    auto* edit = dialog.findChild<QPlainTextEdit*>();
    QCOMPARE(edit->toPlainText(), hint);

    // The lambda may capture locals by reference because exec() returns only after it has closed
    // the dialog, while they are all still alive.
    QTimer::singleShot(0, &dialog, [&] {
        // Setting the text leaves the cursor at the start, so without this move the typed text
        // would land in front of the hint.
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, " & more");
        ClickButton(&dialog, QDialogButtonBox::Ok);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.hintText(), hint + " & more");

    // Room for twenty characters beside the scroll bar, and eight lines.
    const QFontMetricsF metrics(edit->font());
    const QSize hintSize = edit->sizeHint();
    QVERIFY(hintSize.width() > metrics.horizontalAdvance(QString(20, 'x')));
    // Together the two bounds leave less than two lines for margins and frame: with a line height
    // of 16 the hint must lie between 128 and 160.
    QVERIFY(hintSize.height() > 8 * metrics.height());
    QVERIFY(hintSize.height() < 10 * metrics.height());
    QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestMapDialogs::importListsLevels()
{
    qxl::Levelset levelset(150);
    // The bytes E9 and BD each stand alone, which is not valid UTF-8. The list must still show the
    // accented letter and the fraction, so titles have to be decoded as single-byte text.
    levelset.levels[1]->title = "Caf\xe9 \xbd";
    const QString path = dir.filePath("many.dat");
    QVERIFY(WriteLevelset(levelset, path));

    ImportDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Import QX1 Map"));
    QString error;
    QVERIFY(dialog.loadLevelset(path, &error));
    auto* combo = dialog.findChild<QComboBox*>();
    QCOMPARE(combo->count(), 150);
    // Numbers shown count from 1 and are padded to three digits, while combo indexes count from 0:
    // index 149 is shown as 150.
    QCOMPARE(combo->itemText(0), QStringLiteral("001 - Level 1"));
    QCOMPARE(combo->itemText(1), QString::fromUtf8("002 - Caf\u00e9 \u00bd"));
    QCOMPARE(combo->itemText(149), QStringLiteral("150 - Level 150"));
}

void TestMapDialogs::importChosenLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("crop");
    QTest::addColumn<QSize>("size");
    // A point of (-1, -1) means that no wall is expected, as it can never equal a cell of the map.
    QTest::addColumn<QPoint>("firstWall");
    QTest::addColumn<QPoint>("secondWall");

    // The second level has walls at (12, 14) and (25, 27) on plain floor.
    QTest::newRow("first level") << 0 << false << QSize(32, 32) << QPoint(-1, -1) << QPoint(-1, -1);
    QTest::newRow("second level") << 1 << false << QSize(32, 32) << QPoint(12, 14) << QPoint(25, 27);
    // Cropping keeps the box around both walls: 25 - 12 + 1 = 14 wide and 27 - 14 + 1 = 14 high.
    // The first wall moves to (0, 0) and the second to (25 - 12, 27 - 14) = (13, 13).
    QTest::newRow("second level cropped") << 1 << true << QSize(14, 14) << QPoint(0, 0) << QPoint(13, 13);
}

void TestMapDialogs::importChosenLevel()
{
    QFETCH(int, level);
    QFETCH(bool, crop);
    QFETCH(QSize, size);
    QFETCH(QPoint, firstWall);
    QFETCH(QPoint, secondWall);

    qxl::Levelset levelset(3);
    qxl::LevelData* walled = levelset.levels[1];
    walled->title = "Walled";
    walled->hint = "Mind the walls";
    // Cells are stored row by row, 32 to a row, so (12, 14) is index 12 + 448 = 460.
    walled->map.top[12 + 32 * 14] = QX1Wall;
    walled->map.top[25 + 32 * 27] = QX1Wall;
    const QString path = dir.filePath("walls.dat");
    QVERIFY(WriteLevelset(levelset, path));

    ImportDialog dialog;
    QString error;
    QVERIFY(dialog.loadLevelset(path, &error));
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QComboBox*>()->setCurrentIndex(level);
        // Set in every row, because the box starts from the saved setting, which an earlier dialog
        // may have changed.
        dialog.findChild<QCheckBox*>()->setChecked(crop);
        ClickButton(&dialog, QDialogButtonBox::Ok);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));

    int index = -1;
    qx2::Map* map = dialog.importMap(&index);
    QVERIFY(map);
    QCOMPARE(index, level);
    // The caller receives the only reference and has to release it with unref().
    QCOMPARE(map->refs, 1);
    QCOMPARE(QString::fromStdString(map->title), QString::fromStdString(levelset.levels[size_t(level)]->title));
    QCOMPARE(QSize(map->mapData.width, map->mapData.height), size);
    int walls = 0;
    for (int y = 0; y < map->mapData.height; ++y) {
        for (int x = 0; x < map->mapData.width; ++x) {
            if (map->mapData.tileAt(x, y).type != Tile::Wall)
                continue;
            ++walls;
            QVERIFY2(QPoint(x, y) == firstWall || QPoint(x, y) == secondWall,
                     qPrintable(QStringLiteral("wall at %1, %2").arg(x).arg(y)));
        }
    }
    // Each cell is visited once and a wall elsewhere has already failed, so a count of two proves
    // that both expected walls are there.
    QCOMPARE(walls, firstWall.x() < 0 ? 0 : 2);

    // Each call makes a map of its own.
    qx2::Map* again = dialog.importMap();
    // The first map is still held here, so its address cannot have been reused and a different
    // pointer proves a second object.
    QVERIFY(again && again != map);
    again->unref();
    map->unref();
}

void TestMapDialogs::importRemembersAutoResize()
{
    // Starts from false, so that the true read back later can only have come from the dialog.
    QSettings().setValue("Import/AutoResize", false);
    {
        ImportDialog dialog;
        auto* box = dialog.findChild<QCheckBox*>();
        QCOMPARE(box->text(), QStringLiteral("&Resize level to fit non-blank area"));
        QVERIFY(!box->isChecked());
        QTimer::singleShot(0, &dialog, [&] {
            box->setChecked(true);
            ClickButton(&dialog, QDialogButtonBox::Cancel);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
    // Even a cancelled dialog keeps the choice.
    QCOMPARE(QSettings().value("Import/AutoResize").toBool(), true);
    // A new dialog must pick up the stored choice, which shows that the setting is read as well as
    // written.
    ImportDialog next;
    QVERIFY(next.findChild<QCheckBox*>()->isChecked());
}

void TestMapDialogs::importFailures_data()
{
    QTest::addColumn<QString>("name");
    // A null array means that no file is written, while QByteArray("") is empty but not null and
    // produces a file of zero bytes.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << "missing<b>.dat" << QByteArray() << false
                                  << "Could not open '%1' for reading";
    QTest::newRow("not a levelset") << "text.dat" << QByteArray("just some text here") << false
                                    << "%1 is damaged: Invalid levelset header.";
    // The explicit length of 6 is needed because the data contains zero bytes; without it the
    // array would end after the third byte.
    QTest::newRow("cut short") << "short.dat" << QByteArray("\xac\xaa\x02\x00\x05\x00", 6) << false
                               << "%1 is damaged: Level count exceeds the size of the levelset.";
    QTest::newRow("empty") << "nothing.dat" << QByteArray("") << false
                           << "%1 is empty or cut short (Read past end of stream).";
    QTest::newRow("folder") << "folder.dat" << QByteArray() << false << "%1 is a folder, not a levelset.";
    // Differs from the row cut short only in the fifth byte. Zero levels with nothing behind them
    // is a valid file, so it loads without an error yet offers nothing to import.
    QTest::newRow("no levels") << "empty.dat" << QByteArray("\xac\xaa\x02\x00\x00\x00", 6) << true << "";
}

void TestMapDialogs::importFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, loaded);
    QFETCH(QString, message);

    const QString path = dir.filePath(name);
    if (name.startsWith("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The dialog shows no box of its own: its caller reports the error.
    ImportDialog dialog;
    QString error;
    QCOMPARE(dialog.loadLevelset(path, &error), loaded);
    QCOMPARE(error, loaded ? QString() : message.arg(path));
    QCOMPARE(dialog.findChild<QComboBox*>()->count(), 0);
    // An arbitrary marker that shows importMap() leaves the index alone when it has no map to
    // return.
    int index = -7;
    QCOMPARE(dialog.importMap(&index), nullptr);
    QCOMPARE(index, -7);
}

void TestMapDialogs::resizeRanges_data()
{
    QTest::addColumn<QSize>("current");
    QTest::addColumn<int>("widthMin");
    QTest::addColumn<int>("widthMax");
    QTest::addColumn<int>("heightMin");
    QTest::addColumn<int>("heightMax");

    // Each axis normally allows 10 to 100, and the range is stretched just far enough to include
    // the current size. A map of 255 by 1 therefore gets 10 to 255 for the width and 1 to 100 for
    // the height.
    QTest::newRow("ordinary") << QSize(32, 20) << 10 << 100 << 10 << 100;
    QTest::newRow("limits") << QSize(10, 100) << 10 << 100 << 10 << 100;
    QTest::newRow("smaller than the minimum") << QSize(5, 5) << 5 << 100 << 5 << 100;
    QTest::newRow("wider than the maximum") << QSize(150, 40) << 10 << 150 << 10 << 100;
    QTest::newRow("largest map") << QSize(255, 1) << 10 << 255 << 1 << 100;
}

void TestMapDialogs::resizeRanges()
{
    QFETCH(QSize, current);
    QFETCH(int, widthMin);
    QFETCH(int, widthMax);
    QFETCH(int, heightMin);
    QFETCH(int, heightMax);

    ResizeDialog dialog(current);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Resize Map"));
    const QStringList labels = LabelTexts(&dialog);
    QVERIFY(labels.contains(QStringLiteral("%1 x %2").arg(current.width()).arg(current.height())));
    QVERIFY(labels.contains("New &Width: "));
    QVERIFY(labels.contains("New &Height:"));
    QVERIFY(labels.contains(QStringLiteral("(%1 - %2)").arg(widthMin).arg(widthMax)));

    // Both boxes have the same type, so they are told apart by object name; renaming them in the
    // dialog makes these lookups return null.
    auto* width = dialog.findChild<QSpinBox*>("widthSpin");
    auto* height = dialog.findChild<QSpinBox*>("heightSpin");
    QCOMPARE(width->minimum(), widthMin);
    QCOMPARE(width->maximum(), widthMax);
    QCOMPARE(height->minimum(), heightMin);
    QCOMPARE(height->maximum(), heightMax);

    // OK on an untouched dialog keeps the map's size.
    QTimer::singleShot(0, &dialog, [&] { ClickButton(&dialog, QDialogButtonBox::Ok); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.requestedSize(), current);

    // Values outside the range are held at its ends.
    width->setValue(1000);
    height->setValue(-3);
    // In the row for the largest map, 1000 becomes 255 and -3 becomes 1. The size is read from the
    // boxes at the time of the call, even after the dialog has closed.
    QCOMPARE(dialog.requestedSize(), QSize(widthMax, heightMin));
}

// Widgets need a full QApplication, which this macro creates. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestMapDialogs)
#include "tst_mapdialogs.moc"
