#include "tesslarmain.h"

#include "editortabwidget.h"
#include "importdialog.h"
#include "map.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "settingsfile.h"
#include "settingskeys.h"

#include <QDockWidget>
#include <QFileInfo>

namespace {

// "<levelset base name>-<level from 1, at least three digits>.q2m", both
// put in at once so that a "%" in the file name stays as it is.
QString ProposedName(const QString& levelsetPath, int index)
{
    return QStringLiteral("%1-%2.q2m")
        .arg(QFileInfo(levelsetPath).baseName(), QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0')));
}

}

void TesslarMain::onImportQX1Action()
{
    SettingsFile settings;
    const QString path = Prompts::Current().openFileName(
        this, tr("Import Map..."), settings.value(QLatin1String(SettingsKeys::ImportDialogDir)).toString(),
        tr("QX1 Levelsets (*.qxl *.dat)"));
    if (path.isEmpty())
        return;

    try {
        ImportDialog dialog(this);
        // A levelset that cannot be read is reported, and the dialog then
        // offers no level.
        QString error;
        if (!dialog.loadLevelset(path, &error))
            Prompts::Current().critical(this, tr("Error importing levelset"), error);
        if (Prompts::Current().runDialog(&dialog) != QDialog::Accepted)
            return;
        int index = 0;
        qx2::MapRef map = qx2::MapRef::Adopt(dialog.importMap(&index));
        if (!map)
            return;

        // No file name until the first save asks for one; the tab shows the
        // name proposed for it.
        QX2EditorWidget* view = addEditor(map.get(), QString(), false);
        m_editorTabs->setTabText(m_editorTabs->currentIndex(), ProposedName(path, index));
        view->resetClean();
        m_mapPropsDock->raise();
        settings.setValue(QLatin1String(SettingsKeys::ImportDialogDir), QFileInfo(path).absolutePath());
    } catch (const std::exception& e) {
        Prompts::Current().critical(this, tr("Error importing levelset"), errorText(e));
    }
}
