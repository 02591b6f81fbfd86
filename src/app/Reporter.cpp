/*
 * Writes the reporter's texts to streams and holds the text helpers that reporters share.
 */
#include "Reporter.h"

#include "PatchError.h"

namespace tarnix {

void TConsoleReporter::Information(const std::string& text, const std::string&) {
    out_ << WithoutCarriageReturns(text) << '\n' << std::flush;
}

void TConsoleReporter::Error(const std::string& text) {
    err_ << WithoutCarriageReturns(WithFullStop(text)) << '\n' << std::flush;
}

void TConsoleReporter::Usage(const std::string& text, const std::string&) {
    out_ << WithoutCarriageReturns(text) << '\n' << std::flush;
}

bool TConsoleReporter::Question(const std::string& text, const std::string&) {
    err_ << WithoutCarriageReturns(text) << " [y/N] " << std::flush;
    std::string answer;
    // No input stream, or the end of input, answers No; the newline ends the prompt's line.
    if (in_ == nullptr || !std::getline(*in_, answer)) {
        err_ << '\n' << std::flush;
        return false;
    }
    // Only these four spellings mean Yes, so "YES" or "yeah" is No.
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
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
    // The comparison is on unsigned bytes: "Failed!" and "(see log)" end at or below "." and stay
    // as they are, "Failed" becomes "Failed.", and a final byte of 0x80 or above gets a stop.
    return last <= static_cast<unsigned char>('.') ? text : text + ".";
}

std::string WithoutCarriageReturns(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    for (const char c : text)
        if (c != '\r')
            plain += c;
    return plain;
}

} // namespace tarnix
