#pragma once

#include <QList>
#include <QWidget>

class QLabel;

// A status bar of text panels of fixed widths in pixels; the last panel reaches to the
// right edge.
class StatusPanelBar : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPanelBar(const QList<int> &widths, QWidget *parent = nullptr);

    int panelCount() const { return int(panels_.size()); }
    QLabel *panel(int index) const { return panels_[index]; }
    QString text(int index) const;
    void setText(int index, const QString &text);
    int panelWidth(int index) const;
    void setPanelWidth(int index, int width);

private:
    QList<QLabel *> panels_;
};
