#pragma once

#include <QValidator>

// Keeps a line edit to Latin-1: an edit that would bring in a character
// Latin-1 lacks is not made, and textRefused says which character it was.
class Latin1Validator : public QValidator {
    Q_OBJECT

public:
    explicit Latin1Validator(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

signals:
    // Queued: the line edit is inside its own edit when this is sent.
    void textRefused(const QString& message) const;
};
