/*
 * Builds the patcher's window and moves values between files, its records and its pages. Choosing
 * a tree item shows the page whose index is stored on the item, so the tree and the page stack
 * must keep the same order. Loading fills a fresh record, copies it to currentSettings and shows
 * it on the pages; saving goes the other way and gathers the pages into a new record before a file
 * is written. executableSettings is the baseline that Write EXE compares with, and it changes only
 * on a successful load, a successful executable write or a reset.
 */
#include "hexmendermain.h"

#include "aboutdialog.h"
#include "errors.h"
#include "pagebitmap.h"
#include "pagegeneral.h"
#include "pagemenus.h"
#include "pagemisc.h"
#include "pagescores.h"
#include "pagesounds.h"
#include "pagestoryline.h"
#include "prompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>


namespace {

const char* const DialogDirKey = "DialogDir";

// A default QSettings takes its place from the organization and application names that main sets,
// so those must come first. With nothing stored yet this gives an empty string.
QString DialogDir()
{
    return QSettings().value(QLatin1String(DialogDirKey)).toString();
}

void SetDialogDir(const QString& path)
{
    // Only the folder is kept: for /games/quibs.exe the stored value is /games.
    QSettings().setValue(QLatin1String(DialogDirKey), QFileInfo(path).absolutePath());
}

// Up and Down step from page to page across the groups: a group item
// always hands on to its first page, so stepping onto one from below
// would lead straight back.
class PageKeys : public QObject {
public:
    explicit PageKeys(QTreeWidget* tree)
        : QObject(tree)
        , tree(tree)
    {
        tree->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != tree || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrows on the number pad carry KeypadModifier and count as plain ones; with Shift,
        // Control or Alt the key goes on to the tree as usual.
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
            return false;
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            return false;
        QTreeWidgetItem* item = tree->currentItem();
        // Steps on until a childless item or the end. Down from Sounds & Music meets the Strings
        // group, which has four children, and goes on to Menus. With no current item the walk
        // starts at the General group, so Down lands on the General page.
        do {
            item = !item ? tree->topLevelItem(0)
                         : key->key() == Qt::Key_Up ? tree->itemAbove(item) : tree->itemBelow(item);
        } while (item && item->childCount() > 0);
        if (item)
            tree->setCurrentItem(item);
        // Up on the first page finds just its group and then null, so the selection stays. The key
        // is still swallowed, or the tree would make its own step onto the group.
        return true;
    }

private:
    QTreeWidget* tree;
};

}

HexmenderMain::HexmenderMain(QWidget* parent)
    : QMainWindow(parent)
{
    Q_INIT_RESOURCE(hexmender);
    setWindowTitle(QStringLiteral("Hexmender 3.0"));

    // A code patch that cannot be applied, or a patch file's unusable
    // bitmap, is told to the user without stopping the operation.
    MendSettings::SetWarningHandler([](const QString& title, const QString& text) {
        // The handler is stored beyond this call and may outlive the window, so it captures
        // nothing and gives the prompt no parent.
        Prompts::Current().warning(nullptr, title, text);
    });

    auto* splitter = new QSplitter(this);
    auto* tree = new QTreeWidget(splitter);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setItemsExpandable(false);
    new PageKeys(tree);

    auto* generalGroup = new QTreeWidgetItem(tree, QStringList(tr("General")));
    // The number is the page's place in pageStack and must match the order in which the pages are
    // added at the end of this constructor.
    addPageItem(generalGroup, tr("General"), 0);
    addPageItem(generalGroup, tr("Sounds & Music"), 1);
    auto* stringsGroup = new QTreeWidgetItem(tree, QStringList(tr("Strings")));
    addPageItem(stringsGroup, tr("Menus"), 2);
    addPageItem(stringsGroup, tr("Storyline"), 3);
    addPageItem(stringsGroup, tr("Scores & Records"), 4);
    addPageItem(stringsGroup, tr("Miscellaneous"), 5);
    auto* graphicsGroup = new QTreeWidgetItem(tree, QStringList(tr("Graphics")));
    addPageItem(graphicsGroup, tr("VGA Tileset"), 6);
    addPageItem(graphicsGroup, tr("EGA Tileset"), 7);
    addPageItem(graphicsGroup, tr("Mono Tileset"), 8);
    addPageItem(graphicsGroup, tr("Background"), 9);
    addPageItem(graphicsGroup, tr("Info Box"), 10);
    addPageItem(graphicsGroup, tr("End Graphic"), 11);
    addPageItem(graphicsGroup, tr("Digits"), 12);

    // Runs after the items exist. Users cannot unfold a group themselves, and PageKeys walks just
    // the visible items, so a folded group would hide its pages from both mouse and keys.
    tree->expandAll();
    QFont groupFont = generalGroup->font(0);
    groupFont.setWeight(75);
    groupFont.setItalic(true);
    for (QTreeWidgetItem* group : { generalGroup, stringsGroup, graphicsGroup })
        group->setFont(0, groupFont);

    auto* pane = new QWidget(splitter);
    pageStack = new QStackedWidget(pane);
    pageStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pageStack->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(pane);
    toolBar->setIconSize(QSize(22, 22));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* paneLayout = new QGridLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(pageStack, 0, 0);
    paneLayout->addWidget(toolBar, 1, 0);

    auto* savePatchAction = new QAction(QIcon(QStringLiteral(":/res/document-save.png")), tr("&Save Patch"), this);
    auto* writeExeAction = new QAction(QIcon(QStringLiteral(":/res/document-save-as.png")), tr("&Write EXE"), this);
    auto* loadFromAction = new QAction(QIcon(QStringLiteral(":/res/document-open.png")), tr("&Load From..."), this);
    auto* resetAction = new QAction(QIcon(QStringLiteral(":/res/edit-clear-list.png")), tr("&Clear All"), this);
    auto* aboutAction = new QAction(QIcon(QStringLiteral(":/res/help-about.png")), tr("&About"), this);

    toolBar->addAction(savePatchAction);
    toolBar->addAction(writeExeAction);
    toolBar->addSeparator();
    toolBar->addAction(loadFromAction);
    toolBar->addSeparator();
    toolBar->addAction(resetAction);
    auto* spacer = new QWidget(toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(spacer);
    toolBar->addAction(aboutAction);

    setCentralWidget(splitter);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 5);
    splitter->setContentsMargins(4, 4, 4, 4);
    resize(800, 480);
    splitter->setSizes({ 200, 600 });

    connect(tree, &QTreeWidget::currentItemChanged, this, &HexmenderMain::onChangePage);
    connect(savePatchAction, &QAction::triggered, this, &HexmenderMain::onSavePatchAction);
    connect(writeExeAction, &QAction::triggered, this, &HexmenderMain::onWriteExeAction);
    connect(loadFromAction, &QAction::triggered, this, &HexmenderMain::onLoadFromAction);
    connect(resetAction, &QAction::triggered, this, &HexmenderMain::onResetAction);
    connect(aboutAction, &QAction::triggered, this, [this] {
        AboutDialog about(QStringLiteral("Hexmender"), QPixmap(QStringLiteral(":/icons/sock-48.png")), this);
        about.exec();
    });

    stockSettings.setKnownDefaults();
    currentSettings.clearAll();

    generalPage = new Hexmender::PageGeneral(this);
    soundsPage = new Hexmender::PageSounds(this);
    menusPage = new Hexmender::PageMenus(this);
    storyPage = new Hexmender::PageStoryline(this);
    scoresPage = new Hexmender::PageScores(this);
    miscPage = new Hexmender::PageMisc(this);
    // Tree order differs from the order of the Resources table, where the digits are number 4 and
    // come before the info box. Info Box is tree index 10, so bitmapPages[4], and gets number 5,
    // the INFOWND row; Digits is index 12 and gets 4.
    const int bitmaps[] = { 0, 1, 2, 3, 5, 6, 4 };
    for (int i = 0; i < 7; ++i)
        bitmapPages[i] = new Hexmender::PageBitmap(bitmaps[i], this);

    QList<Hexmender::MendPage*> pages = { generalPage, soundsPage, menusPage, storyPage, scoresPage, miscPage };
    for (Hexmender::PageBitmap* bitmapPage : bitmapPages)
        pages.append(bitmapPage);
    for (Hexmender::MendPage* page : pages) {
        pageStack->addWidget(page);
        page->setValues(&currentSettings);
        page->setDefaults(&stockSettings);
    }
}

HexmenderMain::~HexmenderMain() = default;

void HexmenderMain::loadFile(const QString& path)
{
    // The suffix is what follows the last dot, in either case: quibs.old.EXE loads as an
    // executable, and a name with no dot is refused.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0)
        loadExecutable(path);
    else if (suffix.compare(QLatin1String("qxp"), Qt::CaseInsensitive) == 0)
        loadPatchFile(path);
    else
        Prompts::Current().critical(this, tr("Invalid filename"), tr("Unsupported file type for %1").arg(path));
}

void HexmenderMain::onChangePage(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (!current)
        return;
    if (current->childCount() > 0) {
        // Moving the current item inside this signal would confuse the
        // view; the group's first page is picked once the signal is done.
        QTreeWidgetItem* group = current;
        auto selectFirstChild = [group] {
            if (QTreeWidget* tree = group->treeWidget())
                tree->setCurrentItem(group->child(0));
        };
        // Selecting the child fires this slot again, this time with a page item. With the window
        // as context, the call is dropped if the window goes first.
        QTimer::singleShot(0, this, selectFirstChild);
        return;
    }
    const int index = current->data(0, Qt::UserRole).toInt();
    pageStack->setCurrentIndex(index >= 0 && index < pageStack->count() ? index : 0);
}

void HexmenderMain::onLoadFromAction()
{
    const QString path = Prompts::Current().openFileName(
        this, tr("Load from..."), DialogDir(),
        tr("Supported Files (*.EXE *.exe *.qxp);;EXE Files (*.EXE *.exe);;QXPatch Files (*.qxp)"));
    if (path.isEmpty())
        return;
    loadFile(path);
    SetDialogDir(path);
}

void HexmenderMain::onSavePatchAction()
{
    writeRecord(false);
}

void HexmenderMain::onWriteExeAction()
{
    writeRecord(true);
}

void HexmenderMain::onResetAction()
{
    if (!Prompts::Current().askYesNo(this, tr("Clear All?"),
                                     tr("Are you sure you want to clear all fields and graphics?")))
        return;
    currentSettings.clearAll();
    // Without a baseline dropUnchanged drops nothing, so the next Write EXE passes on whatever the
    // pages hold.
    executableSettings.clearAll();
    showValues();
}

void HexmenderMain::loadExecutable(const QString& path)
{
    // loadWith has just copied the file's record to currentSettings, so the baseline is what the
    // file held and not what the user edits later.
    if (loadWith(path, &MendSettings::loadFromExe, tr("Error loading EXE")))
        executableSettings = currentSettings;
}

void HexmenderMain::loadPatchFile(const QString& path)
{
    // What the pages show now came from the patch, and all of it is to be written.
    if (loadWith(path, &MendSettings::loadFromPatch, tr("Error loading patch")))
        executableSettings.clearAll();
}

bool HexmenderMain::loadWith(const QString& path, bool (MendSettings::*reader)(const QString&),
                             const QString& errorTitle)
{
    // The reader works on a local record, so a file that fails halfway leaves the current values
    // and pages as they were. False means that the file could not be opened, while a RuntimeError
    // brings its own message for the user.
    MendSettings loaded;
    try {
        if (!(loaded.*reader)(path)) {
            Prompts::Current().critical(this, errorTitle, tr("Could not open %1 for reading").arg(path));
            return false;
        }
    } catch (const qxl::RuntimeError& error) {
        Prompts::Current().critical(this, errorTitle, tr("Failed to load %1: %2").arg(path, error.message));
        return false;
    }
    currentSettings = loaded;
    showValues();
    return true;
}

// A name without the suffix gets it, as only such a name loads again; the
// dialog adds it itself, so a name still without one came from a dialog
// that asked nothing about the final name.
QString HexmenderMain::patchFileName()
{
    Prompts& prompts = Prompts::Current();
    QString path = prompts.saveFileName(this, tr("Save Patch"), DialogDir(), tr("Hexmender Patch Files (*.qxp)"),
                                        QStringLiteral("qxp"));
    // A name with some other suffix is kept as typed. Otherwise "levels" and "levels." both become
    // "levels.qxp", without a doubled dot.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    path += path.endsWith(QLatin1Char('.')) ? QLatin1String("qxp") : QLatin1String(".qxp");
    // The dialog could ask only about the name it returned, so the completed name needs its own
    // question. Answering no returns the same empty string as a cancelled dialog.
    if (QFileInfo::exists(path)
        && !prompts.askYesNo(this, tr("Save Patch"),
                             tr("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path))))
        return QString();
    return path;
}

void HexmenderMain::writeRecord(bool executable)
{
    Prompts& prompts = Prompts::Current();
    const QString path = executable
                             ? prompts.openFileName(this, tr("Write to EXE"), DialogDir(), tr("EXE Files (*.exe)"))
                             : patchFileName();
    if (path.isEmpty())
        return;

    const QString errorTitle = executable ? tr("Error updating EXE") : tr("Error saving patch");
    // Starts empty because saveTo never clears a field: starting from currentSettings would bring
    // back overrides that the user has removed.
    MendSettings values;
    try {
        // A page refuses a value that the file cannot hold before anything is written.
        for (int i = 0; i < pageStack->count(); ++i)
            page(i)->saveTo(&values);
        bool written;
        if (executable) {
            // Unchanged resources are dropped from a copy. The full record must survive, as it
            // becomes the next baseline, and that has to include what the file already holds and
            // was not written again.
            MendSettings changed = values;
            changed.dropUnchanged(executableSettings);
            written = changed.writeToExe(path);
        } else {
            written = values.writeToPatch(path);
        }
        if (!written) {
            prompts.critical(this, errorTitle, tr("Could not open %1 for writing").arg(path));
            return;
        }
    } catch (const qxl::RuntimeError& error) {
        prompts.critical(this, errorTitle, tr("Failed to write to %1: %2").arg(path, error.message));
        return;
    }
    currentSettings = values;
    if (executable)
        executableSettings = values;
    SetDialogDir(path);
}

void HexmenderMain::showValues()
{
    for (int i = 0; i < pageStack->count(); ++i)
        page(i)->setValues(&currentSettings);
}

Hexmender::MendPage* HexmenderMain::page(int index) const
{
    // The cast is unchecked and holds because the constructor puts nothing but MendPage objects in
    // the stack.
    return static_cast<Hexmender::MendPage*>(pageStack->widget(index));
}

void HexmenderMain::addPageItem(QTreeWidgetItem* group, const QString& text, int index)
{
    auto* item = new QTreeWidgetItem(group, QStringList(text));
    item->setData(0, Qt::UserRole, index);
}
