#include "tesslarmain.h"

#include "fileerrors.h"
#include "latin1.h"
#include "map.h"
#include "mapfile.h"
#include "prompts.h"
#include "scriptmaploader.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

bool TesslarMain::loadScript(const QString& path)
{
    m_mapList->clear();
    const QString fileName = QFileInfo(path).fileName();
    // Set before the loader runs, so that an empty game name already counts
    // as the name of a loaded script.
    m_currentGameScript = path;
    setGameName(tr("(No name)"), fileName);

    // The loader has no widgets of its own; its box goes through the prompts.
    ScriptMapLoader::SetErrorReporter(
        [](const QString& title, const QString& text) { Prompts::Current().critical(nullptr, title, text); });
    ScriptMapLoader loader;
    connect(&loader, &ScriptMapLoader::gameName, this,
            [this, fileName](const QString& name) { setGameName(name, fileName); });
    connect(&loader, &ScriptMapLoader::mapAdded, this, &TesslarMain::addMapItem);

    bool loaded = false;
    try {
        loaded = loader.loadScript(path);
    } catch (const std::exception& e) {
        Prompts::Current().critical(this, tr("Error loading script"), errorText(e));
    }
    if (!loaded) {
        closeScript();
        return false;
    }
    m_gamePanel->setEnabled(true);
    m_actions[ActCloseGame]->setEnabled(true);
    m_actions[ActReport]->setEnabled(true);
    return true;
}

void TesslarMain::addMapItem(int level, const QString& mapPath)
{
    QString title;
    qx2::Map map;
    try {
        qx2::ReadMapFile(mapPath, map);
    } catch (const qxl::NotOpenedError&) {
        // Still listed; picking it reports why.
    } catch (const std::exception& e) {
        // Listed with what was read.
        Prompts::Current().critical(this, tr("Error processing map"), qxl::ReadFailureText(mapPath, e));
    }
    // A title too long to lay out is left for loadMap to report.
    if (qxl::OversizedText(mapPath, QString(), map.title).isNull())
        title = fromLatin1String(map.title);
    if (title.isEmpty())
        title = QFileInfo(mapPath).fileName();

    auto* item = new QListWidgetItem(tr("%1 - %2").arg(level).arg(title));
    item->setData(Qt::UserRole, mapPath);
    m_mapList->addItem(item);
}

void TesslarMain::loadEditorForItem(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString path = item->data(Qt::UserRole).toString();
    if (!path.isEmpty())
        loadMap(path, true);
}

void TesslarMain::setGameName(const QString& name, const QString& fileName)
{
    QString shown = name;
    if (shown.isEmpty())
        shown = m_currentGameScript.isEmpty() ? tr("(No game script)") : tr("(Empty name)");
    // Both texts come from files: they must show as text, never as markup.
    m_gameHeader->setTextFormat(Qt::RichText);
    m_gameHeader->setText(QStringLiteral("<b><font size=\"+3\">%1</font></b><br><i>%2</i>")
                              .arg(shown.toHtmlEscaped(), fileName.toHtmlEscaped()));
}

// The path has to be cleared before setGameName, which reads it to tell a closed game from a
// loaded one whose name is empty.
void TesslarMain::closeScript()
{
    m_mapList->clear();
    m_currentGameScript.clear();
    setGameName(QString(), QString());
    m_gamePanel->setEnabled(false);
    m_actions[ActCloseGame]->setEnabled(false);
    m_actions[ActReport]->setEnabled(false);
}
