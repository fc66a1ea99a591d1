/*
 * Fills the tileset menu from the .tis files found in a fixed list of folders and keeps one of the
 * loaded tilesets current. Each tileset action carries its tileset pointer as data, so a menu pick
 * and the choice at start both go from action to tileset through TilesetOf and end in loadTileset.
 * The picked file name and the scale are stored in the settings and read back from there. The menu
 * has to be filled before the start choice, which picks among the actions registered here.
 */
#include "tesslarmain.h"

#include "qx2etileset.h"
#include "settingsfile.h"
#include "settingskeys.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QMenu>
#include <QStringList>

#include <memory>

namespace {

// Only a scale the menu offers, else 1: a stored 0 would shrink every tile
// to nothing, and a large one makes the widgets too big to allocate.
int StoredTileScale(const QActionGroup* offered)
{
    // Read wide: a text beyond the int range would wrap into one.
    bool read = false;
    const qlonglong scale = SettingsFile().value(QLatin1String(SettingsKeys::TilesetScale), 1).toLongLong(&read);
    for (const QAction* action : offered->actions()) {
        if (read && action->data().toLongLong() == scale)
            return int(scale);
    }
    // Reached for text that is no number as well as for a number off the menu: with 1, 2 and 4
    // offered, a stored 3 gives 1.
    return 1;
}

QX2ETileset* TilesetOf(const QAction* action)
{
    return action->data().value<QX2ETileset*>();
}

}

QStringList TesslarMain::tilesetFolders()
{
    // A folder that does not exist is skipped, never replaced by its parent:
    // stray files there are no tilesets of ours.
    QStringList folders;
    // A program in /opt/q/bin looks in /opt/q/share/quarnex. One in /usr/bin gets
    // /usr/share/quarnex, the same text as the next entry.
    folders << QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quarnex"));
    folders << QStringLiteral("/usr/share/quarnex") << QStringLiteral("/usr/local/share/quarnex");
    folders << QDir::home().absoluteFilePath(QStringLiteral(".quarnex"));
    return folders;
}

void TesslarMain::populateTilesets()
{
    m_tilesetMenu->clear();
    QStringList paths;
    for (const QString& folder : tilesetFolders()) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        const QStringList names = dir.entryList({ QStringLiteral("*.tis") }, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& name : names)
            paths << dir.absoluteFilePath(name);
    }
    // Two entries of the folder list can be the same folder, which would put its tilesets in the
    // menu twice.
    paths.removeDuplicates();
    for (const QString& path : paths)
        registerTileset(path);
    m_tilesetMenu->addSeparator();
    m_tilesetMenu->addActions(m_scaleGroup->actions());
}

void TesslarMain::registerTileset(const QString& path)
{
    // Owned here until it is known to be a tileset; the window keeps it then.
    auto tileset = std::make_unique<QX2ETileset>();
    try {
        if (!tileset->load(path) || tileset->tileSize <= 0)
            return;
    } catch (const std::exception& error) {
        qDebug("Error registering tileset %s: %s", qPrintable(path), qPrintable(errorText(error)));
        return;
    }
    // Ownership passes from the unique_ptr to the window here; if both kept it, the tileset would
    // be deleted twice.
    QX2ETileset* kept = tileset.release();
    kept->setParent(this);
    QAction* action = m_tilesetMenu->addAction(kept->name);
    action->setCheckable(true);
    action->setStatusTip(kept->description);
    action->setData(QVariant::fromValue(kept));
    m_tilesetGroup->addAction(action);
}

void TesslarMain::loadTileset(QX2ETileset* tileset)
{
    // The scale and the pointer are set before setZoomFactor, which multiplies by the current
    // tileset's displayScale.
    tileset->displayScale = StoredTileScale(m_scaleGroup);
    m_currentTileset = tileset;
    if (m_zoomFactor != 0.0)
        setZoomFactor(m_zoomFactor);
    emit tilesetChanged(m_currentTileset);
}

void TesslarMain::onTilesetMenu(QAction* action)
{
    QX2ETileset* tileset = TilesetOf(action);
    if (!tileset)
        return;
    loadTileset(tileset);
    SettingsFile().setValue(QLatin1String(SettingsKeys::TilesetName), m_currentTileset->filename);
}

void TesslarMain::setTileScale(int scale)
{
    m_currentTileset->displayScale = scale;
    if (m_zoomFactor != 0.0)
        setZoomFactor(m_zoomFactor);
    emit tilesetChanged(m_currentTileset);
    SettingsFile().setValue(QLatin1String(SettingsKeys::TilesetScale), scale);
}

void TesslarMain::chooseStartTileset()
{
    const QString wanted =
        SettingsFile().value(QLatin1String(SettingsKeys::TilesetName), QStringLiteral("QX2.tis")).toString();
    const QList<QAction*> actions = m_tilesetGroup->actions();
    QAction* chosen = actions.first();
    for (QAction* action : actions) {
        if (TilesetOf(action)->filename == wanted) {
            chosen = action;
            break;
        }
    }
    // This emits toggled but not triggered, so the tileset is loaded by the explicit call below.
    // The stored name is not rewritten here, even when the first action stands in for a wanted
    // file that was not found.
    chosen->setChecked(true);
    loadTileset(TilesetOf(chosen));
}

void TesslarMain::checkScaleAction()
{
    const int stored = StoredTileScale(m_scaleGroup);
    for (QAction* action : m_scaleGroup->actions()) {
        if (action->data().toInt() == stored)
            action->setChecked(true);
    }
}
