#pragma once
// A reporter for tests: it records every box it is asked to show and answers
// questions from a script, as a user clicking through them would.

#include <deque>
#include <string>
#include <vector>

#include "Reporter.h"

namespace tarnix {

enum class TBoxIcon { Information, Warning, Error, Question };

struct TShownBox {
    TBoxIcon Icon;
    std::string Text; // as shown: an error's text with its full stop
    std::string Caption;

    bool operator==(const TShownBox&) const = default;
};

class TScriptedReporter : public TReporter {
public:
    // The caption of error boxes (the application's title).
    explicit TScriptedReporter(std::string errorCaption = "Tarnix")
        : errorCaption_(std::move(errorCaption)) {}

    // The answer the next question gets; unscripted questions get No.
    void SetNextAnswer(bool yes) { answers_.push_back(yes); }
    const std::vector<TShownBox>& Shown() const { return shown_; }

    void Information(const std::string& text, const std::string& caption) override {
        shown_.push_back({TBoxIcon::Information, text, caption});
    }
    void Error(const std::string& text) override {
        shown_.push_back({TBoxIcon::Error, WithFullStop(text), errorCaption_});
    }
    void Usage(const std::string& text, const std::string& caption) override {
        shown_.push_back({TBoxIcon::Warning, text, caption});
    }
    bool Question(const std::string& text, const std::string& caption) override {
        shown_.push_back({TBoxIcon::Question, text, caption});
        if (answers_.empty())
            return false;
        const bool yes = answers_.front();
        answers_.pop_front();
        return yes;
    }

private:
    std::string errorCaption_;
    std::deque<bool> answers_;
    std::vector<TShownBox> shown_;
};

} // namespace tarnix
