#pragma once
// The window's own kinds of control: panels with bevels, rules, flat buttons,
// contact links and the credits label. Each takes its handlers as plain
// functions, set by the window.

#include <QFrame>
#include <QLabel>
#include <QProxyStyle>
#include <QToolButton>
#include <functional>

class QMouseEvent;

namespace tarnix {

enum class TBevel { None, Lowered, Raised };

// A panel whose edge is drawn as an outer and an inner bevel of one pixel
// each; children that fill it stay inside the bevels.
class TBevelPanel : public QWidget {
public:
    TBevelPanel(TBevel outer, TBevel inner, QWidget* parent);
    int BevelWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevel outer_;
    TBevel inner_;
};

// A horizontal rule: a sunken line two pixels high.
class TBevelLine : public QFrame {
public:
    explicit TBevelLine(QWidget* parent);
};

// A flat button that shows the hand cursor.
class TSpeedButton : public QToolButton {
public:
    explicit TSpeedButton(QWidget* parent);
};

// A contact link: pressing moves it one pixel right and down, releasing
// moves it back and opens it; entering underlines it, leaving removes every
// font style.
class TLinkLabel : public QLabel {
public:
    explicit TLinkLabel(QWidget* parent);
    int Tag = 0;
    std::function<void(int tag)> OnOpen;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// The desktop's style with less room around the tabs' texts, so that the
// three tabs fit the window's fixed width.
class TCompactTabStyle : public QProxyStyle {
public:
    explicit TCompactTabStyle(QObject* owner);
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
};

// The credits label: its mouse events go to the scroller through the window.
class TCreditsLabel : public QLabel {
public:
    explicit TCreditsLabel(QWidget* parent);
    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tarnix
