#pragma once

#include <QValidator>

// Turns letters into capitals as they are typed or pasted; accepts any text.
class UpperCaseValidator : public QValidator
{
    Q_OBJECT

public:
    explicit UpperCaseValidator(QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;
};
