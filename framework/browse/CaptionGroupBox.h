#pragma once

#include <QColor>
#include <QGroupBox>

// A group box whose caption colour and boldness can change without passing either on
// to the controls inside it.
class CaptionGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit CaptionGroupBox(QWidget *parent = nullptr);

    QColor captionColor() const;
    void setCaptionColor(const QColor &color);
    bool captionBold() const { return captionBold_; }
    void setCaptionBold(bool bold);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor captionColor_;
    bool captionBold_ = false;
};
