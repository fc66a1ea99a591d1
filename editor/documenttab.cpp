/*
 * Ties a document to its tab's page as a direct child, so either finds the other without a table
 * kept beside them.
 */
#include "documenttab.h"

#include <QWidget>

namespace {

const QString UnsavedMark = QStringLiteral(" *");

}

DocumentTab::DocumentTab(QWidget* page)
    : QObject(page)
{
}

DocumentTab* DocumentTab::of(QWidget* page)
{
    return page ? page->findChild<DocumentTab*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* DocumentTab::page() const
{
    return static_cast<QWidget*>(parent());
}

void DocumentTab::refreshPaste()
{
    m_pasteFits = clipboardFits();
}

QString DocumentTab::positionText() const
{
    return QString();
}

QString DocumentTab::markedTitle(const QString& title, bool unsaved)
{
    QString bare = title;
    // The old mark goes first, so a title marked twice still carries one: "a *" stays "a *".
    if (bare.endsWith(UnsavedMark))
        bare.chop(UnsavedMark.size());
    return unsaved ? bare + UnsavedMark : bare;
}
