#pragma once

#include <QCompleter>
#include <QStringList>

// Completes paths typed into a line edit, ignoring case: every folder, and
// the files that match the name filters (all files when there are none).
class FileCompleter : public QCompleter {
public:
    explicit FileCompleter(const QStringList& nameFilters, QObject* parent = nullptr);
    ~FileCompleter() override;
};
