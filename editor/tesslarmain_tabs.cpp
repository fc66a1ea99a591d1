#include "tesslarmain.h"

#include "editortabwidget.h"
#include "qx2editorwidget.h"
#include "qx2scripteditor.h"

#include <QCloseEvent>
#include <QResizeEvent>

QX2EditorWidget* TesslarMain::addEditor(qx2::Map*, const QString&, bool)
{
    return nullptr;
}

QX2ScriptEditor* TesslarMain::addScriptEditor(const QString&)
{
    return nullptr;
}

QX2EditorWidget* TesslarMain::getEditorAt(int) const
{
    return nullptr;
}

QX2ScriptEditor* TesslarMain::getScriptEditorAt(int) const
{
    return nullptr;
}

QX2EditorWidget* TesslarMain::currentEditor() const
{
    return getEditorAt(m_editorTabs->currentIndex());
}

QX2ScriptEditor* TesslarMain::currentScriptEditor() const
{
    return getScriptEditorAt(m_editorTabs->currentIndex());
}

void TesslarMain::closeAllTabs()
{
}

void TesslarMain::onTabClosed(int)
{
}

void TesslarMain::onTabChanged(int)
{
}

void TesslarMain::closeEvent(QCloseEvent* event)
{
    if (!confirmStopPlaytest()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TesslarMain::resizeEvent(QResizeEvent* event)
{
    if (event)
        QMainWindow::resizeEvent(event);
}

void TesslarMain::onAboutAction()
{
}

void TesslarMain::onScriptReference()
{
}

bool TesslarMain::hasUnsavedChanges(int) const
{
    return false;
}

void TesslarMain::markUnsaved(QWidget*, bool)
{
}

void TesslarMain::showCursorPosition(QX2ScriptEditor*)
{
}
