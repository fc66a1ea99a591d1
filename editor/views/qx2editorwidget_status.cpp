#include "qx2editorwidget.h"

void QX2EditorWidget::describeCell(int x, int y)
{
    (void)x;
    (void)y;
}
