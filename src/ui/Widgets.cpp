/*
 * Implements the window's custom controls. A panel paints one-pixel bevels in the palette's light
 * and dark colours, and a link label nudges itself while pressed and calls its handler with its
 * tag on release. A proxy style narrows tab padding, and the credits label forwards its mouse
 * events. Handlers are std::function members, and an unset one is skipped.
 */
#include "Widgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarnix {

namespace {

// One pixel of bevel around `r`: light then dark edges for a raised bevel,
// dark then light for a lowered one.
void DrawBevel(QPainter& painter, const QRect& r, TBevel bevel, const QPalette& palette) {
    // A None bevel draws nothing, and in paintEvent it also takes up no pixel.
    if (bevel == TBevel::None)
        return;
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor topLeft = bevel == TBevel::Raised ? light : dark;
    const QColor bottomRight = bevel == TBevel::Raised ? dark : light;
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

TBevelPanel::TBevelPanel(TBevel outer, TBevel inner, QWidget* parent)
    : QWidget(parent), outer_(outer), inner_(inner) {
    setAutoFillBackground(true);
}

int TBevelPanel::BevelWidth() const {
    return (outer_ != TBevel::None ? 1 : 0) + (inner_ != TBevel::None ? 1 : 0);
}

void TBevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Shrinking by one pixel makes right() and bottom() the last pixel inside the widget.
    QRect r = rect().adjusted(0, 0, -1, -1);
    DrawBevel(painter, r, outer_, palette());
    // The inner bevel moves in one pixel only when an outer bevel was drawn, matching BevelWidth.
    if (outer_ != TBevel::None)
        r.adjust(1, 1, -1, -1);
    DrawBevel(painter, r, inner_, palette());
}

TBevelLine::TBevelLine(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mousePressEvent(QMouseEvent*) {
    move(x() + 1, y() + 1);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent*) {
    // Moves back by the same pixel as the press before opening, so the label ends where it
    // started.
    move(x() - 1, y() - 1);
    if (OnOpen)
        OnOpen(Tag);
}

void TLinkLabel::enterEvent(QEnterEvent*) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
}

void TLinkLabel::leaveEvent(QEvent*) {
    QFont plain = font();
    plain.setUnderline(false);
    plain.setBold(false);
    plain.setItalic(false);
    plain.setStrikeOut(false);
    setFont(plain);
}

TCompactTabStyle::TCompactTabStyle(QObject* owner) {
    // Ownership goes to owner through the QObject parent, so the style is deleted with it.
    setParent(owner);
}

int TCompactTabStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                  const QWidget* widget) const {
    // Only the horizontal room around tab text changes; every other metric is the base style's.
    if (metric == PM_TabBarTabHSpace)
        return 10;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

TCreditsLabel::TCreditsLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::SizeVerCursor);
}

void TCreditsLabel::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown)
        OnMouseDown(event);
}

void TCreditsLabel::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove)
        OnMouseMove(event);
}

void TCreditsLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp)
        OnMouseUp(event);
}

} // namespace tarnix
