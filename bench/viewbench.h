#pragma once

// Start-up and the map tab shared by the map view benchmarks.

#include "indexcodedtileset.h"

#include "map.h"
#include "qx2editorwidget.h"

#include <QApplication>
#include <QScrollArea>

#include <cstdio>
#include <memory>
#include <vector>

// The application, offscreen unless a platform is chosen, and the
// index-coded tileset, null after a message when it cannot be built.
struct ViewBench {
    ViewBench(int& argc, char** argv, int tileSize)
        : app((PreferOffscreen(), argc), argv)
        , tileset(fixture::IndexCodedTileset(tileSize))
    {
        if (!tileset)
            std::fprintf(stderr, "cannot build the test tileset\n");
    }

    static void PreferOffscreen()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app;
    std::unique_ptr<QX2ETileset> tileset;
};

// A widget on the map in a shown scroll area the size of a map tab. It
// takes over the caller's reference on the map.
struct MapTab {
    MapTab(QX2ETileset* tileset, qx2::Map* map)
    {
        widget = new QX2EditorWidget;
        widget->setTileset(tileset);
        widget->setMap(map);
        map->unref();
        area.resize(800, 600);
        area.setWidget(widget);
        area.show();
        QCoreApplication::processEvents();
    }

    QScrollArea area;
    QX2EditorWidget* widget;
};

// Rows of 20 cells in alternating directions from (1, 1).
inline std::vector<QPoint> WindingPath(int cells)
{
    std::vector<QPoint> path;
    for (int i = 0; i < cells; ++i) {
        const int row = i / 20;
        const int column = row % 2 ? 19 - i % 20 : i % 20;
        path.emplace_back(column + 1, row + 1);
    }
    return path;
}
