/*
 * Keeps a progress value clamped between 0 and a maximum and paints it as a filled bar with the
 * whole percentage centred on it; every setter repaints through update().
 */
#include "Gauge.h"

#include <QPainter>
#include <algorithm>

namespace tarnix {

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
    setObjectName("Progress");
}

void TGauge::SetMaxValue(std::int32_t maxValue) {
    // A negative maximum becomes 0, and progress is pulled down so that it never exceeds the new
    // maximum.
    maxValue_ = std::max<std::int64_t>(maxValue, 0);
    progress_ = std::min(progress_, maxValue_);
    update();
}

void TGauge::SetProgress(std::int64_t progress) {
    progress_ = std::clamp<std::int64_t>(progress, 0, maxValue_);
    update();
}

void TGauge::AddProgress(std::int64_t amount) {
    // Compared before adding, so that no sum can overflow.
    SetProgress(amount >= maxValue_ - progress_ ? maxValue_ : progress_ + amount);
}

int TGauge::PercentDone() const {
    if (maxValue_ == 0)
        return 0;
    // Progress 1 of 3 gives 100 / 3 = 33.
    return static_cast<int>(progress_ * 100 / maxValue_);
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    // The width is widened to 64 bits before multiplying by the percentage.
    const int filled = static_cast<int>(static_cast<std::int64_t>(width()) * PercentDone() / 100);
    painter.fillRect(0, 0, filled, height(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(PercentDone()) + "%");
}

} // namespace tarnix
