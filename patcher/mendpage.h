#pragma once

#include <QWidget>

class MendSettings;

namespace Hexmender {

// A page of the patcher. The main window reaches its pages only through
// these three operations; the records stay owned by the caller.
class MendPage : public QWidget {
public:
    explicit MendPage(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

    // Shows the record in the page's editors.
    virtual void setValues(const MendSettings* settings) = 0;
    // Shows the stock record beside them.
    virtual void setDefaults(const MendSettings* settings) = 0;
    // Stores what the user overrides; sets fields, never clears one.
    virtual void saveTo(MendSettings* settings) = 0;
};

}
