#pragma once

#include <QWidget>

class QPixmap;

// The body of the about box: icon, name and version, the tool family and
// the licence notice.
class AboutWidget : public QWidget {
    Q_OBJECT

public:
    AboutWidget(const QString& name, const QPixmap& pixmap, QWidget* parent = nullptr);
};
