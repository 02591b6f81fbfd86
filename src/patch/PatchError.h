#pragma once
// The one exception type of the engine. Its message is the complete text the
// user sees; Code() keeps the catalogue code where there is one (-1 otherwise)
// so that callers and tests can tell failures apart without parsing text.

#include <stdexcept>
#include <string>

namespace tarnix {

class TPatchError : public std::runtime_error {
public:
    explicit TPatchError(const std::string& message, int code = -1)
        : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

// A failure after the target of an apply was written to: the file holds part
// of the patch. The message says so; Reason() is the failure's own text.
class TPartlyPatchedError : public TPatchError {
public:
    TPartlyPatchedError(const std::string& reason, const std::string& message)
        : TPatchError(message), reason_(reason) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// Raises the catalogue text of `code` (see PatchMessage), carrying the code.
[[noreturn]] void RaisePatchMessage(unsigned code, const std::string& argument = {});

// The conversion error of the number helpers: "'<text>' is not a valid integer value".
[[noreturn]] void RaiseConvertError(const std::string& text);

} // namespace tarnix
