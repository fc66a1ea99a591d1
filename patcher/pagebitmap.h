#pragma once

#include "mendpage.h"

#include <QByteArray>
#include <QImage>

class QLabel;
class QPushButton;

namespace Hexmender {

// The page of one of the seven bitmaps of the executable. It holds the
// bitmap as a complete .bmp file; records hold it without the file header.
class PageBitmap : public MendPage {
    Q_OBJECT

public:
    PageBitmap(int bitmap, QWidget* parent = nullptr);

    void setValues(const MendSettings* settings) override;
    void setDefaults(const MendSettings* settings) override;
    void saveTo(MendSettings* settings) override;

public slots:
    void onExport();
    void onImport();
    void updateGraphic();

private:
    void resetGraphic();

    int bitmap;
    QByteArray stored;
    QImage image;

    QLabel* status;
    QPushButton* exportButton;
    QLabel* preview;
};

}
