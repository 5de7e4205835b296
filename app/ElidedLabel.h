#pragma once

#include <QLabel>

// A one-line label that keeps its whole text but, when the text is wider than
// the label, paints it shortened in the middle ("/home/…/Velmar.db") and shows
// the whole text as its hint. Used for paths in windows of fixed size.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

    // The text as painted.
    QString shownText() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
