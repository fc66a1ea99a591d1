#include "tesslarmain.h"

#include "aboutdialog.h"
#include "cluesections.h"
#include "documenttab.h"
#include "editortabwidget.h"
#include "editstep.h"
#include "map.h"
#include "maptab.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "qx2etileset.h"
#include "qx2scripteditor.h"
#include "scripttab.h"
#include "settingsfile.h"
#include "settingskeys.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// The reference pages of the game-script language live outside the
// program; only the page path is fixed.
const char ScriptReferenceUrl[] = "https://wiki.example.org/Q2G";

// Keeps the last path component, so "/maps/a/one.lvl" becomes "one.lvl".
QString FileNamePart(const QString& path)
{
    return QFileInfo(path).fileName();
}

}

QX2EditorWidget* TesslarMain::addEditor(qx2::Map* map, const QString& fileName, bool floating)
{
    auto* scroll = new QScrollArea(m_editorTabs);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* view = new QX2EditorWidget(scroll);
    scroll->setWidget(view);
    // Made before the page joins the tabs, which may make it current at once.
    auto* tab = new MapTab(this, scroll, view);

    if (m_actions[ActViewViewport]->isChecked())
        view->setPaintFlag(QX2EditorWidget::ShowViewport);
    if (m_actions[ActViewMonsterPaths]->isChecked())
        view->setPaintFlag(QX2EditorWidget::ShowMonsterPaths);
    view->setTileset(m_currentTileset);
    view->setMap(map);
    view->setLeftTile(m_leftTile);
    view->setRightTile(m_rightTile);
    if (m_zoomFactor != 0.0)
        view->setZoom(m_zoomFactor * m_currentTileset->displayScale);

    if (!fileName.isEmpty()) {
        tab->setFileName(fileName);
        if (floating) {
            m_editorTabs->addFloatingTab(scroll, FileNamePart(fileName));
        } else {
            const int index = m_editorTabs->addTab(scroll, QString());
            m_editorTabs->setTabText(index, FileNamePart(fileName));
        }
    } else {
        m_editorTabs->addTab(scroll, tr("Untitled Map"));
    }
    fitZoom();

    connectTab(tab);
    connect(tab, &MapTab::mapEdited, this, [this, view] { updateMapProperties(view->map); });
    connect(view, &QX2EditorWidget::mouseInfo, statusBar(), &QStatusBar::showMessage);
    connect(view, &QX2EditorWidget::tilePicked, this, &TesslarMain::onTilePicked);
    connect(view, &QX2EditorWidget::editFailed, this,
            [this](const QString& message) { Prompts::Current().critical(this, tr("Error"), message); });
    // A tile's own section change walks the notes and the cells: inside an
    // open step (a fill, a shape, a Clear) the changes wait until its cells
    // have settled and go into the notes together.
    const auto clueChanges = std::make_shared<ClueChanges>();
    const auto clueChanged = [this, view, clueChanges](int x, int y, bool added) {
        if (view->isEditOpen() && clueChanges->add(view->map, x, y, added))
            return;
        EditStep step(view, TesslarHistory::EditTiles);
        if (added)
            view->map->insertClue(x, y);
        else
            view->map->deleteClue(x, y);
        step.end();
        updateMapProperties(view->map);
    };
    connect(view, &QX2EditorWidget::clueAdded, this, [clueChanged](int x, int y) { clueChanged(x, y, true); });
    connect(view, &QX2EditorWidget::clueDeleted, this, [clueChanged](int x, int y) { clueChanged(x, y, false); });
    connect(view, &QX2EditorWidget::cellsSettled, this, [this, view, clueChanges] {
        if (clueChanges->empty())
            return;
        // Folded into the open step, as each tile's change was.
        EditStep step(view, TesslarHistory::EditTiles);
        clueChanges->apply(view->map);
        step.end();
        updateMapProperties(view->map);
    });
    connect(view, &QX2EditorWidget::updateCounters, this, [this, view] { updateCounters(view->map->mapData); });
    connect(this, &TesslarMain::tilesetChanged, view, &QX2EditorWidget::setTileset);
    connect(this, &TesslarMain::leftTileChanged, view, &QX2EditorWidget::setLeftTile);
    connect(this, &TesslarMain::rightTileChanged, view, &QX2EditorWidget::setRightTile);

    m_editorTabs->setCurrentWidget(scroll);
    // The keyboard acts on the new map, not on a field of the dock. A
    // preview from the game dock leaves the focus in the dock's list.
    if (!floating)
        view->setFocus();
    return view;
}

QX2ScriptEditor* TesslarMain::addScriptEditor(const QString& fileName)
{
    auto* editor = new QX2ScriptEditor(QX2ScriptEditor::ModeScript, m_editorTabs);
    // Made before the page joins the tabs, which may make it current at once.
    auto* tab = new ScriptTab(this, editor);
    if (!fileName.isEmpty()) {
        tab->setFileName(fileName);
        const int index = m_editorTabs->addTab(editor, QString());
        m_editorTabs->setTabText(index, FileNamePart(fileName));
    } else {
        m_editorTabs->addTab(editor, tr("Untitled Script"));
    }

    connectTab(tab);
    connect(editor, &QX2ScriptEditor::textRefused, this,
            [this, editor](const QString& message) { refuseText(editor, message); });

    m_editorTabs->setCurrentWidget(editor);
    return editor;
}

void TesslarMain::connectTab(DocumentTab* tab)
{
    // A tab in the background may change too (a game dock preview): only
    // the current one sets the actions and the label.
    connect(tab, &DocumentTab::enabledActionsChanged, this, [this, tab] {
        if (tab == currentTab())
            updateEditActions();
    });
    connect(tab, &DocumentTab::modifiedChanged, this, [this, tab](bool modified) {
        markUnsaved(tab->page(), modified);
        // An edit keeps a preview tab.
        m_editorTabs->promoteTab(m_editorTabs->currentIndex());
    });
    connect(tab, &DocumentTab::positionChanged, this, [this, tab] {
        if (tab == currentTab())
            showPosition();
    });
}

void TesslarMain::refuseText(QWidget* where, const QString& message)
{
    Prompts::Current().warning(where->window(), tr("Character not stored"), message);
}

// Returns null for an index out of range and for a page that is not a map, so callers can use it
// as a type test as well as a lookup.
QX2EditorWidget* TesslarMain::getEditorAt(int index) const
{
    if (index < 0 || index >= m_editorTabs->count())
        return nullptr;
    auto* scroll = qobject_cast<QScrollArea*>(m_editorTabs->widget(index));
    // The second cast is needed because a scroll area returns its content as a plain QWidget.
    return scroll ? qobject_cast<QX2EditorWidget*>(scroll->widget()) : nullptr;
}

// Null means that the index is out of range or that the page is something other than a script
// editor.
QX2ScriptEditor* TesslarMain::getScriptEditorAt(int index) const
{
    if (index < 0 || index >= m_editorTabs->count())
        return nullptr;
    return qobject_cast<QX2ScriptEditor*>(m_editorTabs->widget(index));
}

DocumentTab* TesslarMain::tabAt(int index) const
{
    if (index < 0 || index >= m_editorTabs->count())
        return nullptr;
    return DocumentTab::of(m_editorTabs->widget(index));
}

DocumentTab* TesslarMain::currentTab() const
{
    return tabAt(m_editorTabs->currentIndex());
}

// With no tabs open the current index is -1, which the range check in getEditorAt turns into null.
QX2EditorWidget* TesslarMain::currentEditor() const
{
    return getEditorAt(m_editorTabs->currentIndex());
}

QX2ScriptEditor* TesslarMain::currentScriptEditor() const
{
    return getScriptEditorAt(m_editorTabs->currentIndex());
}

// Asks nothing and drops unsaved work, so the questions have to be settled before the call, as
// closeEvent does.
void TesslarMain::closeAllTabs()
{
    while (m_editorTabs->count() > 0) {
        // removeTab takes the page out without deleting it, so deletion is scheduled while the
        // page can still be reached by index. Removing the tab at once lowers the count and lets
        // the loop end.
        m_editorTabs->widget(0)->deleteLater();
        m_editorTabs->removeTab(0);
    }
}

bool TesslarMain::hasUnsavedChanges(int index) const
{
    const DocumentTab* tab = tabAt(index);
    return tab && tab->isModified();
}

void TesslarMain::onTabClosed(int index)
{
    if (index < 0 || index >= m_editorTabs->count())
        return;
    if (const DocumentTab* tab = tabAt(index); tab && tab->isModified()) {
        const QString name = tab->fileName().isEmpty() ? tab->kind().untitledName : FileNamePart(tab->fileName());
        const QMessageBox::StandardButton answer = Prompts::Current().question(
            this, tab->kind().closeTitle, tr("Save changes to %1 before closing?").arg(name),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes && !saveTab(index))
            return;
    }
    // The tab goes when its page is destroyed, once control is back in the
    // event loop.
    m_editorTabs->widget(index)->deleteLater();
}

void TesslarMain::onTabChanged(int index)
{
    DocumentTab* tab = tabAt(index);
    m_actions[ActCloseTab]->setEnabled(index >= 0);
    m_actions[ActSave]->setEnabled(tab != nullptr);
    m_actions[ActSaveAs]->setEnabled(tab != nullptr);
    // The clipboard may have changed while the tab was in the background.
    if (tab)
        tab->refreshPaste();
    updateEditActions();
    // A message left by the tab before (a map's cell under the mouse) would
    // be drawn over the label.
    if (tab && !tab->positionText().isNull())
        statusBar()->clearMessage();
    showPosition();

    // The drawing tools, the map dock and the tests are a map's.
    QX2EditorWidget* view = getEditorAt(index);
    for (int n : { ActToggle, ActTestQX2, ActTestPixa })
        m_actions[n]->setEnabled(view != nullptr);
    m_drawToolGroup->setEnabled(view != nullptr);
    m_modeToolGroup->setEnabled(view != nullptr);
    if (!view) {
        for (QLineEdit* edit : { m_titleEdit, m_authorEdit, m_lockEdit, m_versionEdit, m_sizeEdit, m_quibsEdit,
                                 m_pointsEdit })
            edit->setText(QString());
        m_timeLimitSpin->setValue(0);
        m_viewCombo->setCurrentIndex(0);
        m_blobsCombo->setCurrentIndex(0);
        for (QCheckBox* check : { m_hideLogicCheck, m_qx1BootsCheck, m_readOnlyCheck })
            check->setChecked(false);
        m_clueEditor->setPlainText(QString());
        m_notesEditor->setPlainText(QString());
        m_mapPropsPanel->setEnabled(false);
        return;
    }
    view->update();
    view->setDrawMode(QX2EditorWidget::DrawMode(m_currentDrawMode));
    updateMapProperties(view->map);
    m_mapPropsPanel->setEnabled(true);
    fitZoom();
}

QString TesslarMain::documentTitle(int index) const
{
    return DocumentTab::markedTitle(m_editorTabs->tabText(index), false);
}

QString TesslarMain::documentFileName(int index) const
{
    const DocumentTab* tab = tabAt(index);
    return tab ? tab->fileName() : QString();
}

void TesslarMain::markUnsaved(QWidget* page, bool unsaved)
{
    const int index = m_editorTabs->indexOf(page);
    if (index < 0)
        return;
    const QString title = m_editorTabs->tabText(index);
    const QString marked = DocumentTab::markedTitle(title, unsaved);
    if (marked != title)
        m_editorTabs->setTabText(index, marked);
}

void TesslarMain::showPosition()
{
    const DocumentTab* tab = currentTab();
    const QString text = tab ? tab->positionText() : QString();
    if (!text.isNull())
        m_positionLabel->setText(text);
    m_positionLabel->setVisible(!text.isNull());
}

void TesslarMain::closeEvent(QCloseEvent* event)
{
    QList<int> unsaved;
    for (int i = 0; i < m_editorTabs->count(); ++i) {
        if (hasUnsavedChanges(i))
            unsaved << i;
    }
    if (!unsaved.isEmpty()) {
        const QMessageBox::StandardButton answer = Prompts::Current().question(
            this, tr("Close all"),
            tr("%n open file(s) have unsaved changes.  Would you like to save before closing?", nullptr,
               unsaved.size()),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            for (int index : unsaved) {
                if (!saveTab(index)) {
                    event->ignore();
                    return;
                }
            }
        }
    }

    // A running game is stopped, and its files cleaned up, before the window goes.
    if (!confirmStopPlaytest()) {
        event->ignore();
        return;
    }

    closeAllTabs();
    // A playtest that ends later must not reach a window that is gone.
    if (m_testProcess)
        m_testProcess->disconnect();

    SettingsFile settings;
    const bool maximized = isMaximized();
    settings.setValue(QLatin1String(SettingsKeys::WindowMaximized), maximized);
    // The normal size is the one worth keeping; a hidden window stays hidden.
    if (maximized)
        showNormal();
    settings.setValue(QLatin1String(SettingsKeys::WindowSize), size());
    settings.setValue(QLatin1String(SettingsKeys::WindowState), saveState(0));
    settings.setValue(QLatin1String(SettingsKeys::ZoomFactor), m_zoomFactor);
    settings.setValue(QLatin1String(SettingsKeys::ViewViewport), m_actions[ActViewViewport]->isChecked());
    settings.setValue(QLatin1String(SettingsKeys::ViewMonsterPaths), m_actions[ActViewMonsterPaths]->isChecked());
    event->accept();
}

void TesslarMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitZoom();
}

void TesslarMain::fitZoom()
{
    QX2EditorWidget* view = currentEditor();
    if (m_zoomFactor != 0.0 || !view || !view->map)
        return;
    const int tileSize = m_currentTileset->tileSize;
    const int width = view->map->mapData.width;
    const int height = view->map->mapData.height;
    // A map without cells has nothing to fit.
    if (tileSize <= 0 || width <= 0 || height <= 0)
        return;
    const QSize area = static_cast<QScrollArea*>(m_editorTabs->currentWidget())->maximumViewportSize();
    view->setZoom(std::min(double(area.width()) / (tileSize * width), double(area.height()) / (tileSize * height)));
}

void TesslarMain::onAboutAction()
{
    AboutDialog dialog(QStringLiteral("Tesslar"), QPixmap(QStringLiteral(":/icons/boot-32.png")), this);
    Prompts::Current().runDialog(&dialog);
}

void TesslarMain::onScriptReference()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(ScriptReferenceUrl)));
}
