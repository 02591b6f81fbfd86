#pragma once
// The window's reporter: message boxes. Errors show the application's title
// as caption, which changes when the main window is first shown.

#include <string>

#include "Reporter.h"

class QWidget;

namespace tarnix {

// The application's title (the caption of error boxes), shared by the window
// that sets it and the boxes that show it.
struct TApplicationTitle {
    std::string Text;
};

class TBoxReporter : public TReporter {
public:
    explicit TBoxReporter(const TApplicationTitle& title) : title_(title) {}
    // The window that question boxes belong to; the others belong to none.
    void SetQuestionOwner(QWidget* owner) { owner_ = owner; }

    void Information(const std::string& text, const std::string& caption) override;
    void Error(const std::string& text) override;
    void Usage(const std::string& text, const std::string& caption) override;
    bool Question(const std::string& text, const std::string& caption) override;

private:
    const TApplicationTitle& title_;
    QWidget* owner_ = nullptr;
};

} // namespace tarnix
