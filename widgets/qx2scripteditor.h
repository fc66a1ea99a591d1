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
};
