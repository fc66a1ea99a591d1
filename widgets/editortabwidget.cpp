/*
 * Keeps the floating state of a tab in the tab bar's own tab data, so it travels with the tab when
 * the user drags it. addFloatingTab sets the mark, a double click or promoteTab clears it through
 * promoteTabAt, and the style reads it at each paint to choose italics. Titles are escaped on the
 * way into the bar and unescaped on the way out.
 */
#include "editortabwidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>

namespace {

// Tab data of the floating tab; permanent tabs hold 0 or nothing.
const int FloatingTab = 1;

bool isFloating(const QTabBar* bar, int index)
{
    // Unset data and an index of -1 both give an invalid QVariant, whose toInt() is 0, so they
    // count as not floating.
    return bar->tabData(index).toInt() == FloatingTab;
}

void promoteTabAt(QTabBar* bar, int index)
{
    if (!isFloating(bar, index))
        return;
    bar->setTabData(index, 0);
    bar->update();
}

QString escapeMnemonics(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString unescapeMnemonics(QString text)
{
    // Undoes escapeMnemonics: R&&D in the bar reads back as R&D, and four ampersands in a row as
    // two.
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

// Draws the floating tab's label in italics.
class FloatingTabStyle : public QProxyStyle {
public:
    explicit FloatingTabStyle(QTabBar* bar) : QProxyStyle(nullptr), tabBar(bar) { }
    ~FloatingTabStyle() override = default;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override
    {
        if (element != CE_TabBarTab || !tabBar) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const int index = tabBar->tabAt(option->rect.center());
        if (!isFloating(tabBar, index)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QFont font = (widget ? widget : tabBar)->font();
        font.setItalic(true);
        // The italic font must not carry over to whatever is drawn next with this painter.
        painter->save();
        painter->setFont(font);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
    }

    QTabBar* tabBar;
};

class EditorTabBar : public QTabBar {
public:
    explicit EditorTabBar(QWidget* parent) : QTabBar(parent), floatingStyle(this)
    {
        setStyle(&floatingStyle);
    }

    ~EditorTabBar() override
    {
        // The style dies with this object, before QWidget's destructor,
        // which must not find it still installed.
        setStyle(nullptr);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Uses the same signal as the close button, so whoever handles that decides whether the
        // tab really closes.
        if (event->button() == Qt::MiddleButton) {
            const int index = tabAt(event->pos());
            if (index >= 0)
                emit tabCloseRequested(index);
        }
        QTabBar::mouseReleaseEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            const int index = tabAt(event->pos());
            if (index >= 0)
                promoteTabAt(this, index);
        }
        QTabBar::mouseDoubleClickEvent(event);
    }

    // Room for the italic label, which runs wider than the upright one.
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        // Added to every tab, floating or not, so promoting one does not change its width.
        size.rwidth() += fontMetrics().averageCharWidth();
        return size;
    }

private:
    FloatingTabStyle floatingStyle;
};

}

EditorTabWidget::EditorTabWidget(QWidget* parent)
    : QTabWidget(parent)
{
    // The bar comes first: movable and closable are settings of the current bar, and Qt wants the
    // bar in place before any tab is added.
    setTabBar(new EditorTabBar(this));
    setMovable(true);
    setTabsClosable(true);
}

EditorTabWidget::~EditorTabWidget() = default;

void EditorTabWidget::addFloatingTab(QWidget* page, const QString& title)
{
    int replaced = -1;
    for (int i = 0; i < count(); ++i) {
        if (isFloating(tabBar(), i)) {
            replaced = i;
            break;
        }
    }
    if (replaced >= 0 && widget(replaced) == page) {
        // Already the preview: deleting it would leave nothing to add.
        setTabText(replaced, title);
        return;
    }
    // Deleting the page also takes its tab out, so the new tab's index is counted without it. With
    // tabs A, preview, B the new page is added at 2 and then moved to 1, the old preview's place.
    if (replaced >= 0)
        delete widget(replaced);

    const int index = addTab(page, escapeMnemonics(title));
    tabBar()->setTabData(index, FloatingTab);
    if (replaced >= 0)
        tabBar()->moveTab(index, replaced);
}

void EditorTabWidget::promoteTab(int index)
{
    promoteTabAt(tabBar(), index);
}

// Hides QTabWidget's function rather than overriding it, so a call through a QTabWidget pointer
// skips the escaping.
void EditorTabWidget::setTabText(int index, const QString& text)
{
    QTabWidget::setTabText(index, escapeMnemonics(text));
}

QString EditorTabWidget::tabText(int index) const
{
    return unescapeMnemonics(QTabWidget::tabText(index));
}
