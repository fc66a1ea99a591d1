#pragma once

#include "qx2editorwidget.h"

// One edit step of a map view that is closed on every path: end() closes
// it as endEdit does; leaving the scope without end(), as an exception
// does, drops the step and puts the map back where the step started.
class EditStep {
public:
    EditStep(QX2EditorWidget* view, TesslarHistory::Type type)
        : m_view(view)
    {
        view->beginEdit(type);
    }
    ~EditStep()
    {
        if (m_view)
            m_view->abortEdit();
    }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

    void end()
    {
        // A step that fails to close is dropped by the destructor.
        m_view->endEdit();
        m_view = nullptr;
    }

private:
    QX2EditorWidget* m_view;
};
