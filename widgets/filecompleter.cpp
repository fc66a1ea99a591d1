#include "filecompleter.h"

#include <QDirModel>

FileCompleter::FileCompleter(const QStringList& nameFilters, QObject* parent)
    : QCompleter(parent)
{
    // QDirModel lists a folder at once, so the first keystroke already
    // completes; the asynchronous replacement would not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    auto model = new QDirModel(nameFilters, QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot,
                               QDir::IgnoreCase, this);
#pragma GCC diagnostic pop
    setModel(model);
    setCaseSensitivity(Qt::CaseInsensitive);
}

FileCompleter::~FileCompleter() = default;
