/*
 * Lays labels out in a row and keeps, beside each, the width asked for it. Both lists share one
 * index, and each change of text or width goes through fit, which works out the real width anew.
 */
#include "StatusPanelBar.h"

#include <QHBoxLayout>
#include <QLabel>

StatusPanelBar::StatusPanelBar(const QList<int> &widths, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(2);
    for (int width : widths)
        addPanel(width);
}

int StatusPanelBar::addPanel(int width)
{
    auto *panel = new QLabel(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setContentsMargins(2, 0, 2, 0);
    panel->setTextFormat(Qt::PlainText);
    auto *row = static_cast<QHBoxLayout *>(layout());
    // Only the last panel stretches, so the one that was last gives its stretch up first.
    if (!panels_.isEmpty())
        row->setStretch(int(panels_.size()) - 1, 0);
    panels_ << panel;
    widths_ << width;
    row->addWidget(panel, 1);
    // Just two panels change their role: on adding a third, panel 1 becomes fixed and panel 2
    // open-ended.
    for (int i = qMax(0, int(panels_.size()) - 2); i < panels_.size(); ++i)
        fit(i);
    return int(panels_.size()) - 1;
}

QString StatusPanelBar::text(int index) const
{
    return panels_[index]->text();
}

void StatusPanelBar::setText(int index, const QString &text)
{
    panels_[index]->setText(text);
    fit(index);
}

int StatusPanelBar::panelWidth(int index) const
{
    return widths_[index];
}

void StatusPanelBar::setPanelWidth(int index, int width)
{
    widths_[index] = width;
    fit(index);
}

// A panel has its set width, or more while its text needs more; the last one takes the
// rest of the bar besides.
void StatusPanelBar::fit(int index)
{
    QLabel *panel = panels_[index];
    // A width of 50 with a text needing 80 gives 80; a shorter text later brings back 50.
    const int width = qMax(widths_[index], panel->sizeHint().width());
    if (index == panels_.size() - 1) {
        panel->setMinimumWidth(width);
        panel->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        panel->setFixedWidth(width);
    }
}
