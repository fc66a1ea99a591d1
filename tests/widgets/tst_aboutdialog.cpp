/*
 * Builds the about dialog with a program name and a pixmap, then checks what its child widgets
 * show and that the Ok button closes it. The children are looked up by type, so the tests rely on
 * the labels and the button box being descendants of the dialog, not on object names.
 */
#include "aboutdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestAboutDialog : public QObject {
    Q_OBJECT

private slots:
    void showsNameAndVersion();
    void okCloses();
};

void TestAboutDialog::showsNameAndVersion()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::darkCyan);
    AboutDialog dialog("Tesslar", pixmap);
    QCOMPARE(dialog.windowTitle(), QString("About Tesslar"));

    QStringList texts;
    const QLabel* iconLabel = nullptr;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
        // A label that shows text gives a null pixmap here, so only one carrying an image is kept.
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            iconLabel = label;
    }
    QVERIFY(texts.contains("Tesslar 3.0"));
    QVERIFY(texts.contains("Part of Quarnex 3.0"));
    QVERIFY(iconLabel);
    QCOMPARE(iconLabel->pixmap(Qt::ReturnByValue).size(), QSize(48, 48));
}

void TestAboutDialog::okCloses()
{
    AboutDialog dialog("Hexmender", QPixmap());
    const auto buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok);
    QCOMPARE(buttons->orientation(), Qt::Horizontal);

    dialog.show();
    // click() runs the connected slots before it returns, so the result can be read without an
    // event loop.
    buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
