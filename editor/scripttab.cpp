/*
 * Lets the main window treat a script editor as a document: the editor's signals are passed on as
 * the base class's signals, and the window's actions are passed back as calls on the editor. The
 * editor keeps the text, the undo history, the file name and the modified state, so no second copy
 * here can fall out of step.
 */
#include "scripttab.h"

#include "qx2scripteditor.h"
#include "tesslarmain.h"

#include <QFileInfo>
#include <QTextBlock>

ScriptTab::ScriptTab(TesslarMain* window, QX2ScriptEditor* editor)
    : DocumentTab(editor)
    , m_window(window)
    , m_editor(editor)
{
    // The bool that this signal and the next two carry is dropped; whoever listens asks
    // enabledActions afresh.
    connect(editor, &QPlainTextEdit::copyAvailable, this, &DocumentTab::enabledActionsChanged);
    connect(editor, &QPlainTextEdit::undoAvailable, this, &DocumentTab::enabledActionsChanged);
    connect(editor, &QPlainTextEdit::redoAvailable, this, &DocumentTab::enabledActionsChanged);
    connect(editor, &QPlainTextEdit::modificationChanged, this, &DocumentTab::modifiedChanged);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &DocumentTab::positionChanged);
}

const DocumentTab::Kind& ScriptTab::kind() const
{
    static const Kind script { TesslarMain::tr("Save Game Script..."), TesslarMain::tr("QX2 Game Scripts (*.q2g)"),
                               QStringLiteral("q2g"), TesslarMain::tr("Save Script"), TesslarMain::tr("new script") };
    return script;
}

QString ScriptTab::fileName() const
{
    return m_editor->filename;
}

void ScriptTab::setFileName(const QString& path)
{
    // canonicalFilePath is empty for a file that does not exist; the path is then kept as given,
    // so the name is not lost.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    m_editor->filename = canonical.isEmpty() ? path : canonical;
}

bool ScriptTab::isModified() const
{
    return m_editor->isModified();
}

void ScriptTab::setClean()
{
    m_editor->setClean();
}

bool ScriptTab::writeTo(const QString& path)
{
    return m_window->saveScript(m_editor->toPlainText(), path);
}

DocumentTab::StandardActions ScriptTab::enabledActions() const
{
    StandardActions actions;
    if (m_editor->textCursor().hasSelection())
        actions |= Cut | Copy | Clear;
    if (pasteFits())
        actions |= Paste;
    if (m_editor->canUndo())
        actions |= Undo;
    if (m_editor->canRedo())
        actions |= Redo;
    return actions;
}

bool ScriptTab::clipboardFits() const
{
    return m_editor->canPaste();
}

void ScriptTab::perform(StandardAction action)
{
    switch (action) {
    case Cut:
        m_editor->cut();
        break;
    case Copy:
        m_editor->copy();
        break;
    case Paste:
        m_editor->paste();
        break;
    case Clear:
        m_editor->deleteSelection();
        break;
    case Undo:
        m_editor->undo();
        break;
    case Redo:
        m_editor->redo();
        break;
    }
}

QString ScriptTab::positionText() const
{
    const QTextCursor cursor = m_editor->textCursor();
    const int column = m_editor->textColumn(cursor.block().text(), cursor.positionInBlock());
    return TesslarMain::tr("Line %1, Col %2").arg(cursor.blockNumber() + 1).arg(column + 1);
}
