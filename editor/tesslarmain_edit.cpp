/*
 * Connects clipboard changes and the edit actions to the current tab. One path reads the tab's
 * enabled flags into the actions, the other sends a triggered action to the tab through
 * performEditAction.
 */
#include "tesslarmain.h"

#include "documenttab.h"
#include "editortabwidget.h"

#include <QAction>

// The edit actions act on whatever document the current tab shows, which
// says which of them it can perform.

void TesslarMain::onClipboardDataChanged()
{
    // The tab refreshes before updateEditActions asks it what is enabled. The other way round, the
    // actions could show the state from before the clipboard change.
    if (DocumentTab* tab = currentTab())
        tab->refreshPaste();
    updateEditActions();
}

void TesslarMain::updateEditActions()
{
    const DocumentTab* tab = currentTab();
    // Without a tab the flag set is empty, so the loop below disables all six actions.
    const DocumentTab::StandardActions enabled = tab ? tab->enabledActions() : DocumentTab::StandardActions();
    const std::pair<int, DocumentTab::StandardAction> actions[] = {
        { ActCut, DocumentTab::Cut },     { ActCopy, DocumentTab::Copy }, { ActPaste, DocumentTab::Paste },
        { ActClear, DocumentTab::Clear }, { ActUndo, DocumentTab::Undo }, { ActRedo, DocumentTab::Redo },
    };
    for (const auto& action : actions)
        m_actions[action.first]->setEnabled(enabled.testFlag(action.second));
}

void TesslarMain::performEditAction(int action)
{
    if (DocumentTab* tab = currentTab())
        guarded([&] { tab->perform(DocumentTab::StandardAction(action)); });
}

void TesslarMain::onCutAction()
{
    performEditAction(DocumentTab::Cut);
}

void TesslarMain::onCopyAction()
{
    performEditAction(DocumentTab::Copy);
}

void TesslarMain::onPasteAction()
{
    performEditAction(DocumentTab::Paste);
}

void TesslarMain::onClearAction()
{
    performEditAction(DocumentTab::Clear);
}

void TesslarMain::onUndoAction()
{
    performEditAction(DocumentTab::Undo);
}

void TesslarMain::onRedoAction()
{
    performEditAction(DocumentTab::Redo);
}
