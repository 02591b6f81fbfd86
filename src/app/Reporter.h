#pragma once
// Where the operations report: message boxes in the window, the console for
// scripts. The operations only raise errors and announce success; the caller
// decides how either reaches the user.

#include <ostream>
#include <string>

namespace tarnix {

class TReporter {
public:
    virtual ~TReporter() = default;
    // A success or information text with its caption.
    virtual void Information(const std::string& text, const std::string& caption) = 0;
    // A failure's text as raised; the reporter adds the full stop (WithFullStop).
    virtual void Error(const std::string& text) = 0;
    // The usage text, shown as a warning.
    virtual void Usage(const std::string& text, const std::string& caption) = 0;
};

// Success on `out`, failures and warnings on `err`, one text per line.
class TConsoleReporter : public TReporter {
public:
    TConsoleReporter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    void Information(const std::string& text, const std::string& caption) override;
    void Error(const std::string& text) override;
    void Usage(const std::string& text, const std::string& caption) override;

private:
    std::ostream& out_;
    std::ostream& err_;
};

// Shows `message` unless it is empty.
void InformationBox(TReporter& reporter, const std::string& message, const std::string& caption);

// Raises an error carrying `message` unless it is empty.
void RaiseMessage(const std::string& message);

// An error text as the error box shows it: a full stop is added unless the
// text is empty or ends in "." or in a character with a lower code than ".".
std::string WithFullStop(const std::string& text);

} // namespace tarnix
