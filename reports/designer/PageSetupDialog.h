#pragma once

#include "ReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

// The page of a template: paper size (a standard one or its own), orientation, margins,
// and the columns in which data rows fill the page (labels, price tags).
class PageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PageSetupDialog(const ReportPageSetup &page, QWidget *parent = nullptr);

    ReportPageSetup page() const;

private:
    void paperChosen();
    void sizeTyped();

    QComboBox *paper_;
    QDoubleSpinBox *width_, *height_;
    QRadioButton *portrait_, *landscape_;
    QDoubleSpinBox *left_, *top_, *right_, *bottom_;
    QSpinBox *columns_;
    QDoubleSpinBox *gap_;
};
