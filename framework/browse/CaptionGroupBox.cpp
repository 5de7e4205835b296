/*
 * Draws a group box whose caption colour and weight are kept in its own fields, which the setters
 * change before asking for a repaint.
 */
#include "CaptionGroupBox.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

CaptionGroupBox::CaptionGroupBox(QWidget *parent) : QGroupBox(parent) {}

QColor CaptionGroupBox::captionColor() const
{
    // Until a valid colour is set, the caption follows the palette, later changes of it included.
    return captionColor_.isValid() ? captionColor_ : palette().color(QPalette::WindowText);
}

void CaptionGroupBox::setCaptionColor(const QColor &color)
{
    captionColor_ = color;
    update();
}

void CaptionGroupBox::setCaptionBold(bool bold)
{
    captionBold_ = bold;
    update();
}

// The style draws the frame; the caption is drawn here in its own colour and weight.
void CaptionGroupBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect captionRect = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    // Cleared after the label's rectangle is taken; otherwise the style would draw the caption as
    // well.
    option.subControls &= ~QStyle::SC_GroupBoxLabel;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);

    QFont captionFont = font();
    captionFont.setBold(captionBold_);
    painter.setFont(captionFont);
    painter.setPen(captionColor());
    // The style measured the label for the ordinary font, so the rectangle is widened to keep a
    // bold caption from being cut off.
    const QRect textRect = captionRect.adjusted(0, 0, QFontMetrics(captionFont).horizontalAdvance(title()), 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic, title());
}
