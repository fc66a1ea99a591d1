#pragma once

#include <QSettings>

// The program's settings, whose writes land whole or not at all. Qt writes
// a settings file through a buffered save file that still replaces the old
// file when its last flush fails (a full disk), which left an empty or cut
// file and every setting gone. Each write is read back, and a file that
// does not hold what was written is replaced by the last good one.
class SettingsFile : public QSettings {
public:
    SettingsFile() = default;
    ~SettingsFile() override;

    // Writes the changes; false when they could not be written whole (the
    // file is then the one from before).
    bool syncWhole();
};
