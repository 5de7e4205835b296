#pragma once

#include <QList>
#include <QWidget>

class QLabel;

// A status bar of text panels of fixed widths in pixels, each widened while its text
// needs more room (a note is never cut); the last panel reaches to the right edge.
class StatusPanelBar : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPanelBar(const QList<int> &widths, QWidget *parent = nullptr);

    int panelCount() const { return int(panels_.size()); }
    // A panel after the others, which then reaches to the right edge; gives its index.
    int addPanel(int width);
    QLabel *panel(int index) const { return panels_[index]; }
    QString text(int index) const;
    void setText(int index, const QString &text);
    // The width set for a panel; its text may widen it on screen.
    int panelWidth(int index) const;
    void setPanelWidth(int index, int width);

private:
    void fit(int index);

    QList<QLabel *> panels_;
    QList<int> widths_;
};
