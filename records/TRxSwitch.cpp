/*
 * Paints a checkable button as a caption followed by a track with a sliding knob. QAbstractButton
 * keeps the state and handles clicks and keys; its toggled signal is split here into switchedOn
 * and switchedOff. The size hint, the track and the focus frame all build on captionWidth, so a
 * change to it moves them together.
 */
#include "TRxSwitch.h"

#include "SlotGuard.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

constexpr int trackWidth = 44;
constexpr int trackHeight = 22;
constexpr int gap = 8;
constexpr int knobMargin = 3;

} // namespace

TRxSwitch::TRxSwitch(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setText(caption);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::toggled, this, guarded([this](bool on) {
        if (on)
            emit switchedOn();
        else
            emit switchedOff();
    }));
}

int TRxSwitch::captionWidth() const
{
    // The gap belongs to the caption: without text both vanish and the track starts 2 pixels from
    // the left edge.
    return text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + gap;
}

QSize TRxSwitch::sizeHint() const
{
    // The 4 extra pixels, here and in the width, leave room for a focus frame 2 pixels outside the
    // track.
    const int height = qMax(trackHeight, fontMetrics().height()) + 4;
    return QSize(captionWidth() + trackWidth + 4, height);
}

QRect TRxSwitch::trackRect() const
{
    return QRect(captionWidth() + 2, (height() - trackHeight) / 2, trackWidth, trackHeight);
}

// The whole control answers a click, the caption included.
bool TRxSwitch::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void TRxSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRect caption(0, 0, captionWidth(), height());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, text());

    const QRect track = trackRect();
    const QColor trackColour = isOn() ? palette().color(QPalette::Highlight) : QColor(190, 190, 190);
    painter.setPen(trackColour.darker(130));
    painter.setBrush(isEnabled() ? trackColour : trackColour.lighter(120));
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);

    const int knob = trackHeight - 2 * knobMargin;
    // QRect::right() is the last pixel inside, hence the + 1: a track from 2 to 45 puts the
    // 16-pixel knob at 27 to 42, 3 pixels short of the end.
    const int knobX = isOn() ? track.right() - knobMargin - knob + 1 : track.left() + knobMargin;
    painter.setPen(QColor(120, 120, 120));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(knobX, track.top() + knobMargin, knob, knob));

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The caption's width includes the gap, so taking off gap - 2 ends the frame 2 pixels past
        // the text.
        focus.rect = caption.isEmpty() ? track.adjusted(-2, -2, 2, 2) : caption.adjusted(0, 2, -gap + 2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
