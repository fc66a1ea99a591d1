#pragma once

#include <QCompleter>

// Completes folder paths typed into a line edit, ignoring case.
class DirCompleter : public QCompleter {
public:
    explicit DirCompleter(QObject* parent = nullptr);
    ~DirCompleter() override;
};
