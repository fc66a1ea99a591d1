/*
 * Builds a small dialog around a plain-text editor that keeps text a map cannot store out of the
 * document. Keys, input methods and pasted or dropped data each arrive through their own handler,
 * and all three ask refuses() before handing the event to the base class. A refusal travels as a
 * signal from the editor to the dialog and on to whoever opened it, so nothing here shows the
 * message itself.
 */
#include "hinteditdialog.h"

#include "latin1.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

HintTextEdit::HintTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Integer arithmetic rounds down: a 9 point font becomes 27 / 2 = 13 points.
    if (font.pointSize() > 0)
        font.setPointSize((font.pointSize() * 3) / 2);
    else if (font.pixelSize() > 0) // a font sized in pixels has no point size
        font.setPixelSize((font.pixelSize() * 3) / 2);
    setFont(font);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// An empty message means the text is acceptable. Otherwise the signal has already gone out when
// this returns true, and the caller must drop the text whole, not just the offending character.
bool HintTextEdit::refuses(const QString& text)
{
    const QString message = nonLatin1Message(text);
    if (message.isEmpty())
        return false;
    emit textRefused(message);
    return true;
}

void HintTextEdit::keyPressEvent(QKeyEvent* e)
{
    if (refuses(e->text())) {
        // Accepting ends the refused key here; an ignored key event would go on to the parent
        // widget.
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void HintTextEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (refuses(e->commitString())) {
        // Only the commit string is left out. The preedit text and attributes still reach the base
        // class, so its display of the composition stays in step with the input method.
        QInputMethodEvent withoutCommit(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void HintTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (source->hasText() && refuses(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

QSize HintTextEdit::sizeHint() const
{
    // The text area is measured in the widget's own font and rounded up, so a fractional width or
    // height does not cut the last column or line. The scroll bar's width is added because that
    // bar is always shown.
    const QFontMetricsF metrics(font());
    const qreal margin = document()->documentMargin();
    const QPointF offset = contentOffset();
    const QMargins viewport = viewportMargins();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);

    const int width = viewport.left() + viewport.right() + scrollBar
                      + int(std::ceil(2 * margin + metrics.horizontalAdvance(QString(20, QLatin1Char('x')))
                                      + 2 * offset.x()))
                      + 2;
    const int height = viewport.top() + viewport.bottom()
                       + int(std::ceil(2 * margin + 2 * offset.y() + 8 * metrics.height())) + 2;
    return QSize(width, height);
}

HintEditDialog::HintEditDialog(int x, int y, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Edit Hint Text"));

    auto* label = new QLabel(tr("Hint text for (%1, %2):").arg(x).arg(y), this);
    hintEdit = new HintTextEdit(this);
    connect(hintEdit, &HintTextEdit::textRefused, this, &HintEditDialog::textRefused);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(hintEdit);
    layout->addWidget(buttons);
    // Keeps the dialog between the layout's minimum and maximum sizes, also when those change.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
}

void HintEditDialog::setHintText(const QString& text)
{
    // Plain text only: a map file must not bring markup or images along.
    hintEdit->setPlainText(text);
}

QString HintEditDialog::hintText() const
{
    return hintEdit->toPlainText();
}
