#pragma once

#include "DataAwareControl.h"

#include <QCheckBox>

// The data-aware check box of a yes/no field: ticked for a true (non-zero) value.
// A click by the user writes the field at once.
class TDBCheckBox : public QCheckBox, public DataAwareControl
{
    Q_OBJECT

public:
    explicit TDBCheckBox(QWidget *parent = nullptr);
    explicit TDBCheckBox(const QString &text, QWidget *parent = nullptr);

    FieldDataLink *dataLink() const override { return link_; }
    void updateRecord() override;

private:
    void showField();

    FieldDataLink *link_;
};
