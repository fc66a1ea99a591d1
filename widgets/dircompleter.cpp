#include "dircompleter.h"

#include <QDirModel>

DirCompleter::DirCompleter(QObject* parent)
    : QCompleter(parent)
{
    // QDirModel lists a folder at once, so the first keystroke already
    // completes; the asynchronous replacement would not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    auto model = new QDirModel(QStringList(), QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot,
                               QDir::IgnoreCase, this);
#pragma GCC diagnostic pop
    setModel(model);
    setCaseSensitivity(Qt::CaseInsensitive);
}

DirCompleter::~DirCompleter() = default;
