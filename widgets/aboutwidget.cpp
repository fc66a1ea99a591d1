/*
 * Fills a two-column grid once, at construction: the pixmap on the left, three lines of text
 * beside it, a gap, and the licence across the full width. No pointer is kept for later changes,
 * and every label is a child of the widget, so Qt frees them with it.
 */
#include "aboutwidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

namespace {

const char Version[] = "3.0";

}

AboutWidget::AboutWidget(const QString& name, const QPixmap& pixmap, QWidget* parent)
    : QWidget(parent)
{
    const QString version = QString::fromLatin1(Version);

    auto layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(8);

    auto icon = new QLabel(this);
    icon->setPixmap(pixmap);
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    icon->setAlignment(Qt::AlignTop);
    // Spans rows 0 to 2, one for each line of text on the right; another line there needs a larger
    // span and new row numbers for the gap and the licence.
    layout->addWidget(icon, 0, 0, 3, 1);

    auto title = new QLabel(name + QLatin1Char(' ') + version, this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);
    // Keeps a name that looks like markup from being read as rich text.
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title, 0, 1);

    layout->addWidget(new QLabel(tr("Part of Quarnex %1").arg(version), this), 1, 1);
    layout->addWidget(new QLabel(tr("Editing and patching tools for the tile puzzle game Brickbolt"), this), 2, 1);

    // Keeps the notice apart from the lines above it.
    layout->setRowMinimumHeight(3, 8);

    auto licence = new QLabel(tr("This program is free software: you can redistribute it and/or modify it<br>"
                                 "under the terms of the GNU General Public License as published by the Free<br>"
                                 "Software Foundation, either version 2 of the License, or (at your option)<br>"
                                 "any later version. See the "
                                 "<a href=\"https://www.gnu.org/licenses/\">GNU General Public License</a> "
                                 "for details."),
                              this);
    licence->setTextFormat(Qt::RichText);
    // Without this a click on the link would only emit linkActivated, which nothing here handles.
    licence->setOpenExternalLinks(true);
    layout->addWidget(licence, 4, 0, 1, 2);
}
