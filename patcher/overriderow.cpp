/*
 * Ties one text field of the settings record to a check box, an editor and a display of the stock
 * value, all in one grid row. The member pointer picks the field, and the kind picks the widget
 * classes that later casts rely on. A tick means that the field is overridden: setValue derives it
 * from the record, and saveTo writes only ticked rows after checking that the text fits Latin-1.
 * The static helpers lay out whole pages of such rows, with AddRows building them from a table.
 */
#include "overriderow.h"

#include "errors.h"
#include "lltextedit.h"
#include "mendfields.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QSpacerItem>
#include <QTextDocument>

namespace Hexmender {

namespace {

// Finds the key by comparing member pointers. It serves only the error text in saveTo, so a field
// missing from the table merely gives an empty key.
const char* Key(OverrideRow::Field field)
{
    for (const MendFields::TextField& text : MendFields::Texts) {
        if (text.field == field)
            return text.key;
    }
    return "";
}

// The lines joined by line feeds. toPlainText would also turn a no-break
// space, a Latin-1 character the game's texts may hold, into a space.
QString PlainText(const QPlainTextEdit* edit)
{
    // The raw text marks its line ends with U+2029 and U+2028. Both lie outside Latin-1, so
    // CheckLatin1 would refuse any text of several lines if they stayed.
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}

OverrideRow::OverrideRow(QGridLayout* grid, int row, const QString& label, Field field, int limit,
                         Kind kind, QWidget* parent)
    : checkBox(new QCheckBox(label, parent))
    , field(field)
    , kind(kind)
{
    // The classes created here must match the static_casts in setValue, setDefault and saveTo,
    // which go by the kind alone.
    if (kind == SingleLine) {
        auto* lineEdit = new QLineEdit(parent);
        lineEdit->setMaxLength(limit);
        editor = lineEdit;
        defaultField = StockLabel(parent);
    } else {
        auto* textEdit = new LLTextEdit(parent);
        textEdit->setMaxLength(limit);
        editor = textEdit;
        // Read-only rather than disabled, so that it scrolls; in the same
        // grid row, it is always as tall as the editor.
        auto* stockEdit = new QPlainTextEdit(parent);
        stockEdit->setReadOnly(true);
        stockEdit->setSizePolicy(textEdit->sizePolicy());
        defaultField = stockEdit;
    }
    // The new check box is unticked and toggled fires only on a change, so the first state has to
    // be set by hand. The connection joins the two widgets, not this object, so rows may be copied
    // or moved inside a vector.
    editor->setEnabled(false);
    QObject::connect(checkBox, &QCheckBox::toggled, editor, &QWidget::setEnabled);

    grid->addWidget(checkBox, row, 0);
    grid->addWidget(editor, row, 1);
    grid->addWidget(defaultField, row, 2);
}

void OverrideRow::setValue(const MendSettings& settings, bool showStart)
{
    const OptionalField<std::string>& value = settings.*field;
    // Ticking also enables the editor through the connection. The text is loaded even when the
    // field is not present, and then shows in a disabled editor.
    checkBox->setChecked(value.present);
    if (kind == SingleLine) {
        auto* lineEdit = static_cast<QLineEdit*>(editor);
        lineEdit->setText(fromLatin1String(value.value));
        if (showStart)
            lineEdit->setCursorPosition(0);
    } else
        static_cast<LLTextEdit*>(editor)->setPlainText(fromLatin1String(value.value));
}

void OverrideRow::setDefault(const MendSettings& stock)
{
    const QString text = fromLatin1String((stock.*field).value);
    if (kind == SingleLine) {
        static_cast<QLabel*>(defaultField)->setText(text);
    } else {
        static_cast<QPlainTextEdit*>(defaultField)->setPlainText(text);
    }
}

void OverrideRow::saveTo(MendSettings& settings) const
{
    // An unticked row leaves the field in the record as it was; it does not clear it.
    if (!checkBox->isChecked())
        return;
    const QString text = kind == SingleLine ? static_cast<QLineEdit*>(editor)->text()
                                            : PlainText(static_cast<LLTextEdit*>(editor));
    // The label "Game Title:" is quoted in the message as "Game Title", followed by the key in
    // brackets.
    QString label = checkBox->text();
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    // Checked before the conversion, so that a refused text leaves the field unchanged.
    CheckLatin1(text, QStringLiteral("\"%1\" (%2)").arg(label, QLatin1String(Key(field))));
    (settings.*field).set(toLatin1String(text));
}

void OverrideRow::CheckLatin1(const QString& text, const QString& field)
{
    // Walks whole code points rather than UTF-16 units, so that a character made of a surrogate
    // pair is quoted whole in the message. U+00FF still passes; U+0100 does not.
    for (const uint c : text.toUcs4()) {
        if (c > 0xFF) {
            throw qxl::FormatError(qxl::ExceptionText(
                "%1 holds \"%2\", which the executable cannot store: only Latin-1 characters can be written")
                                       .arg(field, QString::fromUcs4(&c, 1)));
        }
    }
}

QLabel* OverrideRow::StockLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Without this, the label would guess the format and could render a stock text that looks like
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    label->setMargin(2);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

void OverrideRow::AddHeadings(QGridLayout* grid, int row, const char* context, QWidget* parent)
{
    grid->addWidget(new QLabel(QCoreApplication::translate(context, "Override"), parent), row, 1);
    grid->addWidget(new QLabel(QCoreApplication::translate(context, "Default"), parent), row, 2);
}

QGridLayout* OverrideRow::ScrolledGrid(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scrollArea = new QScrollArea(page);
    // Lets the contents follow the width of the page; otherwise they would keep their own size and
    // the columns would not stretch.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    auto* contents = new QWidget(scrollArea);
    auto* grid = new QGridLayout(contents);
    scrollArea->setWidget(contents);
    layout->addWidget(scrollArea);
    return grid;
}

void OverrideRow::AddGap(QGridLayout* grid, int row)
{
    grid->addItem(new QSpacerItem(0, 20, QSizePolicy::Maximum, QSizePolicy::Fixed), row, 0, 1, 3);
}

void OverrideRow::AddStretch(QGridLayout* grid, int row)
{
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), row, 0, 1, 3);
}

int OverrideRow::AddRows(QGridLayout* grid, const RowInfo* rowInfos, int count, const char* context,
                         QWidget* parent, std::vector<OverrideRow>& rows)
{
    AddHeadings(grid, 0, context, parent);
    int row = 1;
    // A gap takes up a grid row too: a table of a field, a gap and a field fills rows 1 to 3, and
    // 4 is returned.
    for (int i = 0; i < count; ++i, ++row) {
        const RowInfo& info = rowInfos[i];
        if (!info.label) {
            AddGap(grid, row);
            continue;
        }
        rows.emplace_back(grid, row, QCoreApplication::translate(context, info.label), info.field,
                          info.limit, info.kind, parent);
    }
    return row;
}

}
