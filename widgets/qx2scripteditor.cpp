/*
 * Sets up the code editor for one of three modes and screens what the user enters for characters
 * outside Latin-1. Key presses, input-method commits and pasted data each go through refuses,
 * which emits textRefused and tells the handler to keep the text from the base class. The first
 * editor built prepares the syntax repository, and later ones reuse it.
 */
#include "qx2scripteditor.h"

#include "latin1.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QtDebug>

// Resources of a static library must be registered by hand, from outside any namespace.
static void registerSyntaxResources()
{
    Q_INIT_RESOURCE(qx2_syntax);
}

namespace {

const QString& editorFontFamily()
{
    static const QString family = QStringLiteral("Menlo");
    return family;
}

} // namespace

QX2ScriptEditor::QX2ScriptEditor(Mode mode, QWidget* parent)
    : SyntaxTextEdit(parent)
{
    setTabWidth(4);

    QFont font(editorFontFamily(), 12);
    font.setFixedPitch(true);
    setDefaultFont(font);

    QString syntax;
    switch (mode) {
    case ModeScript:
        setHighlightCurrentLine(true);
        setShowLineNumbers(true);
        syntax = QStringLiteral("QX2 Game Script");
        break;
    case ModeNotes:
        setShowFolding(true);
        syntax = QStringLiteral("QX2 Game Notes");
        break;
    case ModePlain:
        setShowFolding(true);
        break;
    }

    // Kept across instances so that the resources and search path are added once, before the first
    // lookup by name.
    static KSyntaxHighlighting::Repository* repository = nullptr;
    if (!repository) {
        registerSyntaxResources();
        repository = syntaxRepo();
        repository->addCustomSearchPath(QStringLiteral(":/qx2-syntax"));
    }

    const KSyntaxHighlighting::Definition definition = repository->definitionForName(syntax);
    if (!definition.isValid())
        qDebug("Warning: Could not find syntax defintion for \"%s\"", syntax.toLocal8Bit().constData());
    setSyntax(definition);
}

QX2ScriptEditor::~QX2ScriptEditor() = default;

bool QX2ScriptEditor::canUndo() const
{
    return document()->isUndoAvailable();
}

bool QX2ScriptEditor::canRedo() const
{
    return document()->isRedoAvailable();
}

bool QX2ScriptEditor::isModified() const
{
    return document()->isModified();
}

// Leaves the undo history alone, so undoing past this point makes isModified true again.
void QX2ScriptEditor::setClean()
{
    document()->setModified(false);
}

bool QX2ScriptEditor::refuses(const QString& text)
{
    const QString message = nonLatin1Message(text);
    if (message.isEmpty())
        return false;
    emit textRefused(message);
    return true;
}

void QX2ScriptEditor::keyPressEvent(QKeyEvent* e)
{
    if (refuses(e->text())) {
        // Accepted so that the refused key does not travel on to the parent widget.
        e->accept();
        return;
    }
    SyntaxTextEdit::keyPressEvent(e);
}

void QX2ScriptEditor::inputMethodEvent(QInputMethodEvent* e)
{
    if (refuses(e->commitString())) {
        // Carries the composition on without its commit; the replacement range is left out too, so
        // no existing text is removed.
        QInputMethodEvent withoutCommit(e->preeditString(), e->attributes());
        SyntaxTextEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    SyntaxTextEdit::inputMethodEvent(e);
}

void QX2ScriptEditor::insertFromMimeData(const QMimeData* source)
{
    // One unsuitable character refuses the whole paste; data without text goes straight to the
    // base class.
    if (source->hasText() && refuses(source->text()))
        return;
    SyntaxTextEdit::insertFromMimeData(source);
}
