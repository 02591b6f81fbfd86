#pragma once
// Where the operations report: message boxes in the window, the console for
// scripts. The operations only raise errors and announce success; the caller
// decides how either reaches the user.

#include <istream>
#include <ostream>
#include <string>

namespace tarnix {

class TReporter {
public:
    virtual ~TReporter() = default;
    // A success or information text with its caption (information icon, OK).
    virtual void Information(const std::string& text, const std::string& caption) = 0;
    // A failure's text as raised; the reporter adds the full stop (WithFullStop).
    // In a box: the application's title as caption, error icon, OK.
    virtual void Error(const std::string& text) = 0;
    // The usage text, shown as a warning.
    virtual void Usage(const std::string& text, const std::string& caption) = 0;
    // A yes/no question (question icon, buttons Yes and No, No the default);
    // true for Yes.
    virtual bool Question(const std::string& text, const std::string& caption) = 0;
};

// Success and usage on `out`, failures on `err`, one text per line and
// without the CR of the boxes' line breaks. A question is asked on `err` and
// answered from `in`; without `in` (no terminal to ask) the answer is No.
class TConsoleReporter : public TReporter {
public:
    TConsoleReporter(std::ostream& out, std::ostream& err, std::istream* in = nullptr)
        : out_(out), err_(err), in_(in) {}
    void Information(const std::string& text, const std::string& caption) override;
    void Error(const std::string& text) override;
    void Usage(const std::string& text, const std::string& caption) override;
    bool Question(const std::string& text, const std::string& caption) override;

private:
    std::ostream& out_;
    std::ostream& err_;
    std::istream* in_;
};

// Shows `message` unless it is empty.
void InformationBox(TReporter& reporter, const std::string& message, const std::string& caption);

// Raises an error carrying `message` unless it is empty.
void RaiseMessage(const std::string& message);

// An error text as the error box shows it: a full stop is added unless the
// text is empty or ends in "." or in a character with a lower code than ".".
std::string WithFullStop(const std::string& text);

// `text` without its CR characters, as the console prints a box's text.
std::string WithoutCarriageReturns(const std::string& text);

} // namespace tarnix
