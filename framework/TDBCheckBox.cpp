/*
 * Ties a check box to a field in both directions: the link's dataChanged signal refreshes the
 * tick, and a click marks the link modified and writes the tick back.
 */
#include "TDBCheckBox.h"

#include "Field.h"
#include "FieldDataLink.h"
#include "TApplication.h"

TDBCheckBox::TDBCheckBox(QWidget *parent) : TDBCheckBox(QString(), parent) {}

TDBCheckBox::TDBCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent), link_(new FieldDataLink(this))
{
    connect(link_, &FieldDataLink::dataChanged, this, &TDBCheckBox::showField);
    connect(link_, &FieldDataLink::updateRecord, this, &TDBCheckBox::updateRecord);
    // setChecked() does not emit clicked, so showField() cannot set off a write.
    connect(this, &QCheckBox::clicked, this, [this] {
        link_->setModified(true);
        try {
            updateRecord();
        } catch (...) {
            // Qt does not support exceptions leaving a slot, so a failed write is reported here.
            TApplication::handleException(std::current_exception());
        }
    });
}

void TDBCheckBox::updateRecord()
{
    if (link_->isModified())
        link_->write(isChecked());
}

void TDBCheckBox::showField()
{
    if (!link_->isBound())
        return;
    const Field *shown = link_->field();
    setChecked(shown && shown->asBoolean());
}
