/*
 * Turns an empty message from nonLatin1Message into Acceptable and any other into Invalid.
 */
#include "latin1validator.h"

#include "latin1.h"

#include <QMetaObject>

Latin1Validator::Latin1Validator(QObject* parent)
    : QValidator(parent)
{
}

QValidator::State Latin1Validator::validate(QString& input, int&) const
{
    const QString message = nonLatin1Message(input);
    if (message.isEmpty())
        return Acceptable;
    // Captures the message by value, since the lambda runs after validate has returned.
    QMetaObject::invokeMethod(
        const_cast<Latin1Validator*>(this), [this, message] { emit textRefused(message); }, Qt::QueuedConnection);
    return Invalid;
}
