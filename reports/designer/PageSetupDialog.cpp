/*
 * Edits the paper, margins and columns of a page and returns them as a new ReportPageSetup. The
 * constructor loads the given page into the fields, and page() reads them back; the caller's page
 * is not touched. The paper list and the two size fields follow each other: paperChosen writes the
 * size of the chosen paper, sizeTyped selects the paper that matches the typed size. Each blocks
 * the signals of the widgets it sets, so neither sets off the other.
 */
#include "PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

struct Paper
{
    const char *name;
    QSizeF size; // portrait, mm
};

const Paper papers[] = {
    {"A4 (210 × 297 мм)", QSizeF(210, 297)},
    {"A5 (148 × 210 мм)", QSizeF(148, 210)},
    {"A3 (297 × 420 мм)", QSizeF(297, 420)},
    {"A6 (105 × 148 мм)", QSizeF(105, 148)},
    {"Letter (216 × 279 мм)", QSizeF(215.9, 279.4)},
};

// One decimal is the precision of these fields: setValue rounds to it and holds the value within
// the range, so page() returns values in that form.
QDoubleSpinBox *millimetres(QWidget *parent, double maximum)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setRange(0, maximum);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral(" мм"));
    return spin;
}

} // namespace

PageSetupDialog::PageSetupDialog(const ReportPageSetup &page, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Параметры страницы"));
    auto *layout = new QVBoxLayout(this);

    auto *paperBox = new QGroupBox(QStringLiteral("Бумага"), this);
    auto *paperForm = new QFormLayout(paperBox);
    paper_ = new QComboBox(paperBox);
    for (const Paper &paper : papers)
        paper_->addItem(QString::fromUtf8(paper.name), paper.size);
    // Must stay the last entry: sizeTyped falls back to the last index, and the empty size tells
    // paperChosen to leave the typed numbers alone.
    paper_->addItem(QStringLiteral("Свой размер"), QSizeF());
    width_ = millimetres(paperBox, 1000);
    height_ = millimetres(paperBox, 2000);
    portrait_ = new QRadioButton(QStringLiteral("Книжная"), paperBox);
    landscape_ = new QRadioButton(QStringLiteral("Альбомная"), paperBox);
    auto *orientation = new QWidget(paperBox);
    auto *orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->setContentsMargins(0, 0, 0, 0);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);
    paperForm->addRow(QStringLiteral("Размер:"), paper_);
    paperForm->addRow(QStringLiteral("Ширина:"), width_);
    paperForm->addRow(QStringLiteral("Высота:"), height_);
    paperForm->addRow(QStringLiteral("Ориентация:"), orientation);
    layout->addWidget(paperBox);

    auto *marginBox = new QGroupBox(QStringLiteral("Поля"), this);
    auto *marginForm = new QFormLayout(marginBox);
    left_ = millimetres(marginBox, 200);
    top_ = millimetres(marginBox, 200);
    right_ = millimetres(marginBox, 200);
    bottom_ = millimetres(marginBox, 200);
    marginForm->addRow(QStringLiteral("Слева:"), left_);
    marginForm->addRow(QStringLiteral("Сверху:"), top_);
    marginForm->addRow(QStringLiteral("Справа:"), right_);
    marginForm->addRow(QStringLiteral("Снизу:"), bottom_);
    layout->addWidget(marginBox);

    auto *columnBox = new QGroupBox(QStringLiteral("Колонки (ценники, наклейки)"), this);
    auto *columnForm = new QFormLayout(columnBox);
    columns_ = new QSpinBox(columnBox);
    // At least one column, which is the plain page without columns.
    columns_->setRange(1, 20);
    gap_ = millimetres(columnBox, 100);
    columnForm->addRow(QStringLiteral("Число колонок:"), columns_);
    columnForm->addRow(QStringLiteral("Промежуток:"), gap_);
    layout->addWidget(columnBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    width_->setValue(page.size.width());
    height_->setValue(page.size.height());
    (page.landscape ? landscape_ : portrait_)->setChecked(true);
    left_->setValue(page.margins.left());
    top_->setValue(page.margins.top());
    right_->setValue(page.margins.right());
    bottom_->setValue(page.margins.bottom());
    columns_->setValue(page.columns);
    gap_->setValue(page.columnGap);
    // The signals are connected only below, so the list has to be matched to the loaded size by
    // hand.
    sizeTyped();
    connect(paper_, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
    connect(width_, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeTyped);
    connect(height_, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeTyped);
}

void PageSetupDialog::paperChosen()
{
    const QSizeF size = paper_->currentData().toSizeF();
    if (size.isEmpty())
        return;
    // Width and height change one after the other. Unblocked, going from A4 to A5 would run
    // sizeTyped at 148 × 297, which matches no paper, and the list would jump to its last entry
    // until the height followed.
    const QSignalBlocker blockWidth(width_), blockHeight(height_);
    width_->setValue(size.width());
    height_->setValue(size.height());
}

// The list shows the standard paper of the typed size, or "its own size".
void PageSetupDialog::sizeTyped()
{
    const QSizeF typed(width_->value(), height_->value());
    int found = paper_->count() - 1;
    for (int i = 0; i + 1 < paper_->count(); ++i) {
        const QSizeF size = paper_->itemData(i).toSizeF();
        // The tolerance is half of the fields' 0.1 step, so rounding noise in 215.9 does not
        // matter while 210.1 no longer counts as 210.
        if (qAbs(size.width() - typed.width()) < 0.05 && qAbs(size.height() - typed.height()) < 0.05)
            found = i;
    }
    // Otherwise the new index would run paperChosen, which would write to the fields while the
    // user is still typing in them.
    const QSignalBlocker block(paper_);
    paper_->setCurrentIndex(found);
}

ReportPageSetup PageSetupDialog::page() const
{
    ReportPageSetup page;
    // Width and height are returned as typed, never swapped for landscape; the orientation travels
    // in its own flag. A setting added to ReportPageSetup has to be copied here and in the
    // constructor, or it comes back with its default.
    page.size = QSizeF(width_->value(), height_->value());
    page.landscape = landscape_->isChecked();
    page.margins = QMarginsF(left_->value(), top_->value(), right_->value(), bottom_->value());
    page.columns = columns_->value();
    page.columnGap = gap_->value();
    return page;
}
