#include "Reporter.h"

#include "PatchError.h"

namespace tarnix {

void TConsoleReporter::Information(const std::string& text, const std::string&) {
    out_ << text << '\n' << std::flush;
}

void TConsoleReporter::Error(const std::string& text) {
    err_ << WithFullStop(text) << '\n' << std::flush;
}

void TConsoleReporter::Usage(const std::string& text, const std::string&) {
    std::string plain;
    for (const char c : text)
        if (c != '\r')
            plain += c;
    out_ << plain << '\n' << std::flush;
}

void InformationBox(TReporter& reporter, const std::string& message, const std::string& caption) {
    if (!message.empty())
        reporter.Information(message, caption);
}

void RaiseMessage(const std::string& message) {
    if (!message.empty())
        throw TPatchError(message);
}

std::string WithFullStop(const std::string& text) {
    if (text.empty())
        return text;
    const auto last = static_cast<unsigned char>(text.back());
    return last <= static_cast<unsigned char>('.') ? text : text + ".";
}

} // namespace tarnix
