#pragma once

#include "Field.h"

#include <QObject>
#include <QPointer>

class Dataset;

// Connects lists, edits and handlers to a dataset: dataChange fires when the dataset is
// opened, moves to another record or a field of the current record changes (field is
// null for a whole-record change), stateChange when it opens, closes, or starts or ends
// an edit. A disabled data source stays silent.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr);
    ~DataSource() override;

    Dataset *dataSet() const;
    void setDataSet(Dataset *dataSet);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

signals:
    void dataChange(Field *field);
    void stateChange();

private:
    friend class Dataset;
    void notifyDataChange(Field *field);
    void notifyStateChange();

    QPointer<Dataset> dataSet_;
    bool enabled_ = true;
};
