#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Answers the next message box from inside its own event loop and keeps
// what it showed.
struct MessageBoxAnswer {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool seen = false;

    void answerNext(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            timer->deleteLater();
            box->button(button)->click();
        });
        timer->start(10);
    }
};
