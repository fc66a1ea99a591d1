#pragma once

#include <QSettings>

// The program's settings, whose writes land whole or not at all. Qt writes
// a settings file through a buffered save file that still replaces the old
// file when its last flush fails (a full disk), which left an empty or cut
// file and every setting gone. So the file is read back whenever it has
// changed since it was last found good, and a file that does not hold what
// was written is replaced by the last good one, kept under a second name
// (".last-good"; a second name of the same file costs no space).
//
// Qt may write another instance's pending changes when one is made, so the
// check runs when an instance is made as well as when it is written.
class SettingsFile : public QSettings {
public:
    SettingsFile();
    ~SettingsFile() override;

    // Writes the changes; false when they could not be written whole (the
    // file is then the last good one).
    bool syncWhole();

private:
    bool checkFile();
};
