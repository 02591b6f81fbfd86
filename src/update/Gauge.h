#pragma once
// The download gauge: a horizontal bar filled in proportion to its progress
// between 0 and its maximum, with the percentage written across it.

#include <QWidget>
#include <cstdint>

namespace tarnix {

class TGauge : public QWidget {
public:
    explicit TGauge(QWidget* parent);

    // Progress stays between 0 and the maximum: adding past the maximum
    // stops at it. A maximum below 0 is taken as 0 (the bar then shows 0 %).
    void SetMaxValue(std::int32_t maxValue);
    void SetProgress(std::int64_t progress);
    void AddProgress(std::int64_t amount);

    std::int64_t MaxValue() const { return maxValue_; }
    std::int64_t Progress() const { return progress_; }
    // Whole percent done, rounded down; 0 when the maximum is 0.
    int PercentDone() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t maxValue_ = 100;
    std::int64_t progress_ = 0;
};

} // namespace tarnix
