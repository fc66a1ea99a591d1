#pragma once

#include "syntaxtextedit.h"

#include <QString>

// The code editor as the map editor uses it: game scripts, map notes or
// plain clue text, with the font, tab width and settings each needs.
class QX2ScriptEditor : public SyntaxTextEdit {
    Q_OBJECT

public:
    enum Mode {
        ModeScript = 0,
        ModeNotes = 1,
        ModePlain = 2,
    };

    explicit QX2ScriptEditor(Mode mode, QWidget* parent = nullptr);
    ~QX2ScriptEditor() override;

    bool canUndo() const;
    bool canRedo() const;
    bool isModified() const;
    void setClean();

    // Canonical path of the script shown; empty when untitled.
    QString filename;

signals:
    // Typed, pasted or dropped text was not inserted: what it holds is
    // stored as Latin-1, which lacks a character of it.
    void textRefused(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool refuses(const QString& text);
};
