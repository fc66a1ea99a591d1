#pragma once

#include <QDialog>

class QPixmap;

// The about box of both programs; the caller runs it with exec().
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(const QString& name, const QPixmap& pixmap, QWidget* parent = nullptr);
};
