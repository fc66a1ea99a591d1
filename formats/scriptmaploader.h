#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Lists the maps that a game script plays, with their level numbers, and
// its game name. Statements are walked once in file order; jumps, chained
// scripts and conditions are not followed.
class ScriptMapLoader : public QObject {
    Q_OBJECT

public:
    // Shows a critical error box. This library has no widgets, so the editor
    // installs one (no parent, the single button Ok, no default button).
    // Without one the error goes to standard error.
    using ErrorReporter = std::function<void(const QString& title, const QString& text)>;

    explicit ScriptMapLoader(QObject* parent = nullptr) : QObject(parent) { }

    // Emits gameName and mapAdded synchronously while it walks. False, after
    // the "Error loading script" box, when the file could not be read; then
    // nothing is emitted.
    bool loadScript(const QString& path);

    static void SetErrorReporter(ErrorReporter reporter);

signals:
    void gameName(const QString& name);
    void mapAdded(int level, const QString& path);
};
