/*
 * Opens, creates and saves maps and scripts in the editor's tabs, and keeps the menu of recent
 * files. Opening first looks for a tab already on the file, then reads and checks the contents,
 * and adds a tab only once they can be shown. Saving writes first and marks the tab clean only
 * after that succeeded; a tab without a file name goes through saveTabAs. Files opened through
 * loadFile or saved from a tab enter the recent list, whose entries lead back to loadFile.
 */
#include "tesslarmain.h"

#include "bufferstream.h"
#include "documenttab.h"
#include "editortabwidget.h"
#include "errors.h"
#include "fileerrors.h"
#include "filestream.h"
#include "gamescript.h"
#include "latin1.h"
#include "map.h"
#include "mapfile.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "qx2scripteditor.h"
#include "recentfiles.h"
#include "scripttab.h"
#include "settingsfile.h"
#include "settingskeys.h"
#include "wholefile.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTextCursor>

namespace {

// A menu entry shows the name as it is: an ampersand is no mnemonic there.
QString LiteralActionText(QString text)
{
    // "Q&A.q2m" becomes "Q&&A.q2m" here, which the menu draws with one ampersand. The text is
    // taken by value, so the caller's string stays as it was.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Why the texts of a map cannot be shown, or null when they can.
QString OverlongText(const qx2::Map& map, const QString& path)
{
    // QT_TRANSLATE_NOOP only marks a word for translation; the tr call in the loop looks it up.
    // Both have to use the TesslarMain context, or the word stays untranslated.
    const std::pair<const std::string*, const char*> fields[] = {
        { &map.title, QT_TRANSLATE_NOOP("TesslarMain", "title") },
        { &map.author, QT_TRANSLATE_NOOP("TesslarMain", "author") },
        { &map.lock, QT_TRANSLATE_NOOP("TesslarMain", "lock") },
        { &map.editorVersion, QT_TRANSLATE_NOOP("TesslarMain", "version") },
        { &map.clue, QT_TRANSLATE_NOOP("TesslarMain", "clue") },
        { &map.note, QT_TRANSLATE_NOOP("TesslarMain", "note") },
    };
    for (const auto& field : fields) {
        // The search stops at the first overlong field, so a map with several is reported for the
        // earliest in this order.
        const QString why = qxl::OversizedText(path, TesslarMain::tr(field.second), *field.first);
        if (!why.isNull())
            return why;
    }
    return QString();
}

// Equal spellings match even when no such file exists yet. Otherwise links and relative parts are
// resolved, so "maps/../a.q2m" and "a.q2m" count as one existing file. A missing file has an empty
// canonical path; without the check for that, any two missing files would match.
bool SameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}

void TesslarMain::loadFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    bool loaded = false;
    // Only the part after the last dot decides, in either case: "A.Q2M" is a map, while
    // "a.q2m.bak" is refused and never reaches the recent list.
    if (suffix.compare(QLatin1String("q2g"), Qt::CaseInsensitive) == 0) {
        loaded = loadScript(path);
        if (loaded)
            m_gameDock->raise();
    } else if (suffix.compare(QLatin1String("q2m"), Qt::CaseInsensitive) == 0) {
        loaded = loadMap(path, false);
        if (loaded)
            m_mapPropsDock->raise();
    } else {
        Prompts::Current().critical(this, tr("Invalid filename"), tr("Unsupported file type for %1").arg(path));
        return;
    }
    if (loaded)
        rememberRecentFile(path);
}

bool TesslarMain::showOpenTab(const QString& path, bool script)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A path that does not exist has no canonical form and matches no tab. The caller then goes on
    // to open it and reports the failure itself.
    if (canonical.isEmpty())
        return false;
    for (int i = 0; i < m_editorTabs->count(); ++i) {
        const DocumentTab* tab = tabAt(i);
        // The kind of tab has to match as well as the name, so a map tab never answers a request
        // for a script.
        if (tab && bool(qobject_cast<const ScriptTab*>(tab)) == script && tab->fileName() == canonical) {
            m_editorTabs->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool TesslarMain::loadMap(const QString& path, bool floating)
{
    if (showOpenTab(path, false)) {
        // A floating request, such as one from the game's map list, brings the tab forward but
        // does not move the focus into it.
        if (!floating)
            currentEditor()->setFocus();
        return true;
    }

    const QString title = tr("Error loading map");
    // The new map belongs to this reference, so the early returns below release it without further
    // code.
    qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
    try {
        qx2::ReadMapFile(path, *map);
    } catch (const std::exception& e) {
        Prompts::Current().critical(this, title, qxl::ReadFailureText(path, e));
        return false;
    }
    // Checked before addEditor, so a map whose texts cannot be shown leaves no tab behind.
    const QString overlong = OverlongText(*map, path);
    if (!overlong.isNull()) {
        Prompts::Current().critical(this, title, overlong);
        return false;
    }
    addEditor(map.get(), path, floating);
    return true;
}

void TesslarMain::editScript(const QString& path)
{
    if (showOpenTab(path, true))
        return;

    const QString title = tr("Error opening file");
    // Opened through the stream, which never waits on a FIFO or a device.
    qxl::FileHandle handle = qxl::FileStream::Fopen(path, qxl::FileStream::Read);
    // A QFile opened on an existing FILE* does not own it. The handle has to outlive this object,
    // which holds because it is declared first and so destroyed last.
    QFile file;
    if (!handle || !file.open(handle.get(), QIODevice::ReadOnly | QIODevice::Text)) {
        const QString why = qxl::NotAFileText(path, qxl::FileRole::GameScript);
        Prompts::Current().critical(this, title,
                                    why.isNull() ? tr("Could not open %1 for reading").arg(path) : why);
        return;
    }
    int nul = -1;
    try {
        QByteArray bytes = file.readAll();
        file.close();
        // With the bytes "abc", NUL, "def" this gives 3 and the text becomes "abc". A NUL at
        // position 0 leaves an empty script, which still opens with the warning below. The
        // position is kept outside the try block so that the warning can come after the text is
        // loaded.
        nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        const QString oversized = qxl::OversizedText(path, tr("text"), bytes.constData(), size_t(bytes.size()));
        if (!oversized.isNull()) {
            Prompts::Current().critical(this, title, oversized);
            return;
        }
        // The tab is added only after the read and the size check, so neither failure leaves an
        // empty editor.
        QX2ScriptEditor* editor = addScriptEditor(path);
        editor->setPlainText(fromLatin1String(bytes.toStdString()));
        editor->setFocus();
    } catch (const std::exception& e) {
        Prompts::Current().critical(this, title, qxl::ReadFailureText(path, e));
        return;
    }
    // A later save writes only what the editor holds.
    if (nul >= 0)
        Prompts::Current().warning(this, tr("Script cut short"),
                                   tr("%1 holds a NUL byte. The text after it was not loaded and will not "
                                      "be saved.")
                                       .arg(path));
}

void TesslarMain::createNewMap()
{
    qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
    map->mapData.resize(32, 32);
    addEditor(map.get(), QString(), false);
    m_mapPropsDock->raise();
}

void TesslarMain::createNewScript()
{
    QX2ScriptEditor* editor = addScriptEditor(QString());
    editor->setPlainText(qx2::NewScriptText(QStringLiteral("My QX2 Game")));
    // The game name between the quotes of the first line is selected, so
    // that typing replaces it.
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::Start);
    // Six steps pass the opening quote, and the anchor stays there. The selection then runs to the
    // end of the line and gives back one character, the closing quote. For "My QX2 Game" it covers
    // positions 6 to 17. A change to the start of the first line in the script template has to
    // change this count.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 6);
    cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    // textCursor returned a copy, so the selection shows only once it is set back.
    editor->setTextCursor(cursor);
    editor->setFocus();
}

void TesslarMain::onOpenAction()
{
    SettingsFile settings;
    const QString path = Prompts::Current().openFileName(
        this, tr("Open Map..."), settings.value(QLatin1String(SettingsKeys::DialogDir)).toString(),
        tr("All supported files (*.q2m *.q2g);;QX2 Maps (*.q2m);;QX2 Game Scripts (*.q2g)"));
    if (path.isEmpty())
        return;
    loadFile(path);
    // The folder is remembered even when the load failed, so the next dialog opens where the user
    // last picked a file.
    settings.setValue(QLatin1String(SettingsKeys::DialogDir), QFileInfo(path).absolutePath());
}

void TesslarMain::onSaveAction()
{
    saveTab(m_editorTabs->currentIndex());
}

void TesslarMain::onSaveAsAction()
{
    saveTabAs(m_editorTabs->currentIndex());
}

bool TesslarMain::saveTab(int index)
{
    DocumentTab* tab = tabAt(index);
    // A missing tab also goes to saveTabAs, which returns false for it.
    if (!tab || tab->fileName().isEmpty())
        return saveTabAs(index);
    // A failed write returns here with the tab still marked as changed and the recent list
    // untouched.
    if (!tab->writeTo(tab->fileName()))
        return false;
    tab->setClean();
    rememberRecentFile(tab->fileName());
    m_editorTabs->promoteTab(index);
    return true;
}

bool TesslarMain::saveTabAs(int index)
{
    DocumentTab* tab = tabAt(index);
    if (!tab)
        return false;

    SettingsFile settings;
    QString start = tab->fileName();
    // A document without a file yet is offered the name its tab shows.
    if (start.isEmpty()) {
        const QString folder = settings.value(QLatin1String(SettingsKeys::DialogDir)).toString();
        start = folder.isEmpty() ? documentTitle(index) : QDir(folder).filePath(documentTitle(index));
    }
    // A name typed without its suffix gets it: opening goes by the suffix.
    const DocumentTab::Kind& kind = tab->kind();
    const QString path = Prompts::Current().saveFileName(this, kind.saveCaption, start, kind.filter, kind.suffix);
    if (path.isEmpty())
        return false;
    // Two tabs on one file would each overwrite the other's work when saved.
    if (const int other = tabShowingFile(path, index); other >= 0) {
        Prompts::Current().critical(this, tr("Error"),
                                    tr("%1 is open in the tab \"%2\". Close that tab first, or save under "
                                       "another name.")
                                        .arg(path, documentTitle(other)));
        return false;
    }
    if (!tab->writeTo(path))
        return false;

    // The name changes only after the write, so a failed save leaves the tab on its former file.
    tab->setFileName(path);
    tab->setClean();
    m_editorTabs->setTabText(index, QFileInfo(path).fileName());
    m_editorTabs->promoteTab(index);
    settings.setValue(QLatin1String(SettingsKeys::DialogDir), QFileInfo(path).absolutePath());
    rememberRecentFile(path);
    return true;
}

// The tab at index is skipped, so a document can be saved over its own file. Tabs without a file
// name cannot conflict. Since 0 is a valid tab, "none" is -1 and callers have to test for >= 0.
int TesslarMain::tabShowingFile(const QString& path, int index) const
{
    for (int i = 0; i < m_editorTabs->count(); ++i) {
        const QString fileName = documentFileName(i);
        if (i != index && !fileName.isEmpty() && SameFile(fileName, path))
            return i;
    }
    return -1;
}

bool TesslarMain::saveMap(qx2::Map* map, const QString& path)
{
    // Written whole into memory first: a map that cannot be stored leaves
    // the old file alone.
    QByteArray bytes;
    try {
        bytes = qxl::WrittenBytes(*map);
    } catch (const std::exception& e) {
        // Both texts go in through one arg call. With two calls in a row, a "%2" inside the path
        // would be replaced by the error text.
        Prompts::Current().critical(this, tr("Error"), tr("Failed to write map to %1: %2").arg(path, errorText(e)));
        return false;
    }
    const WholeFileWrite written = WriteWholeFile(path, bytes);
    switch (written.result) {
    case WholeFileWrite::Written:
        return true;
    case WholeFileWrite::NotOpened:
        Prompts::Current().critical(this, tr("Error"), NotOpenedForWritingText(path, written));
        return false;
    case WholeFileWrite::NotWritten:
        Prompts::Current().critical(
            this, tr("Error"), WithReason(tr("Failed to write map to %1: %2").arg(path, written.error), written));
        return false;
    }
    return false;
}

bool TesslarMain::saveScript(const QString& text, const QString& path)
{
    const std::string bytes = toLatin1String(text);
    // The length is passed along, so the text is not cut at a NUL character.
    const WholeFileWrite written = WriteWholeFile(path, QByteArray(bytes.data(), int(bytes.size())));
    switch (written.result) {
    case WholeFileWrite::Written:
        break;
    case WholeFileWrite::NotOpened:
        Prompts::Current().critical(this, tr("Error"), NotOpenedForWritingText(path, written));
        return false;
    case WholeFileWrite::NotWritten:
        Prompts::Current().critical(this, tr("Error"),
                                    WithReason(tr("Failed to write script to %1.").arg(path), written));
        return false;
    }
    // Saving the script of the loaded game reads it again, so that the map list follows the edit.
    // If that fails, loadScript closes the game, but the save itself still counts as done.
    if (!m_currentGameScript.isEmpty() && SameFile(m_currentGameScript, path))
        loadScript(m_currentGameScript);
    return true;
}

QString TesslarMain::errorText(const std::exception& e)
{
    return qxl::ErrorText(e);
}

void TesslarMain::showFailure(const std::exception& error)
{
    Prompts::Current().critical(this, tr("Error"), errorText(error));
}

void TesslarMain::rememberRecentFile(const QString& path)
{
    SettingsFile settings;
    addRecentFile(settings, path);
    populateRecentFiles();
}

void TesslarMain::populateRecentFiles()
{
    // An entry may be the one being triggered: it goes once its signal is done.
    for (QAction* action : m_recentMenu->actions()) {
        m_recentMenu->removeAction(action);
        action->deleteLater();
    }
    SettingsFile settings;
    for (const QString& path : recentFiles(settings)) {
        const QFileInfo info(path);
        QAction* action = m_recentMenu->addAction(
            LiteralActionText(QStringLiteral("%1 [%2]").arg(info.fileName(), info.absolutePath())));
        // The path is captured by value, as the list it comes from is gone by the time the entry
        // is picked.
        connect(action, &QAction::triggered, this, [this, path] { loadFile(path); });
    }
    m_recentMenu->addSeparator();
    // This entry rebuilds the menu from its own signal, so it is itself removed and replaced while
    // its handler runs.
    connect(m_recentMenu->addAction(tr("Clear List")), &QAction::triggered, this, [this] {
        SettingsFile settings;
        clearRecentFiles(settings);
        populateRecentFiles();
    });
}
