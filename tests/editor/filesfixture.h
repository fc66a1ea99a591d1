#pragma once

// Files on disk for the open, save, game dock and import tests: maps and
// scripts written into a temporary folder with the project's own writers.

#include "editortabwidget.h"
#include "filebytes.h"
#include "map.h"
#include "mainwindowfixture.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace EditorTest {

using fixture::MapBytes;
using fixture::ReadAll;
using fixture::WriteBytes;

// A small map with the given title, written to path.
inline void WriteTitledMap(const QString& path, const char* title, int width = 8, int height = 6)
{
    qx2::Map map;
    map.title = title;
    map.mapData.resize(uint8_t(width), uint8_t(height));
    WriteBytes(path, MapBytes(map));
}

// Also records the folder each file dialog starts in.
class FolderPrompts : public TesslarPrompts {
public:
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override
    {
        folders << folder;
        return TesslarPrompts::openFileName(parent, caption, folder, filter);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter, const QString& defaultSuffix) override
    {
        folders << folder;
        return TesslarPrompts::saveFileName(parent, caption, folder, filter, defaultSuffix);
    }

    QStringList folders;
};

// A temporary folder, scripted prompts and a fresh window for each test
// function: a test class calls start() from init() and stop() from cleanup().
class WindowWithFiles : public QObject {
protected:
    void start()
    {
        dir = std::make_unique<QTemporaryDir>();
        prompts = std::make_unique<FolderPrompts>();
        window = NewWindow();
    }
    void stop()
    {
        window.reset();
        prompts.reset();
        dir.reset();
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FolderPrompts> prompts;
    std::unique_ptr<TesslarMain> window;
};

inline bool IsFloating(EditorTabWidget* tabs, int index)
{
    return tabs->tabBar()->tabData(index).toInt() == 1;
}

}
