#include "unitGeneral.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <system_error>

#include "FileSystem.h"

namespace tarnix {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- messages

std::string PatchMessage(unsigned code, const std::vector<std::string>& arguments) {
    const std::string argument =
        arguments.empty() || arguments.front().empty() ? "unknown" : arguments.front();
    switch (code) {
    case 0:
        return "";
    case 2:
        return "Unknown Error";
    case 3:
        return "The patch file is of unknown format";
    case 4:
        return "Can't locate the unpatched file '" + argument + "'";
    case 5:
        return "Can't locate the patched file '" + argument + "'";
    case 6:
        return "Can't locate the file to patch '" + argument + "'";
    case 7:
        return "Can't locate the patch file '" + argument + "'";
    case 10:
        return "The file to patch has an invalid checksum";
    case 11:
        return "An invalid patch filename extension has been detected";
    case 12:
        return "The original file '" + argument + "' is too large please use another patch format.";
    case 13:
        return "The two comparing files are different sizes";
    case 14:
        return "The two comparing files match";
    case 15:
        return "The file to patch doesn't match the desired format";
    case 16:
        return "The file has been patched successfully";
    case 17:
        return "The patch was created successfully";
    default:
        return "Error not handled";
    }
}

void RaisePatchMessage(unsigned code, const std::string& argument) {
    throw TPatchError(PatchMessage(code, {argument}), static_cast<int>(code));
}

void RaiseConvertError(const std::string& text) {
    throw TPatchError("'" + text + "' is not a valid integer value");
}

// ---------------------------------------------------------------- applying

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace

std::vector<std::string> TPatch::LogLines() const {
    std::vector<std::string> lines{"Tarnix Log File", kMakerUrl, "", "Patching actions:", ""};
    lines.reserve(lines.size() + Items.size());
    for (const TPatchItem& item : Items)
        lines.push_back("POS: " + std::to_string(item.Offset) +
                        " SIZE: " + std::to_string(item.Size));
    return lines;
}

void TPatch::ApplyTo(const fs::path& target, const fs::path& logName,
                     const TProgress& progress) const {
    WriteItems(target, Items, progress);
    if (!logName.empty())
        WriteWholeFile(logName, JoinLines(LogLines()));
}

// ---------------------------------------------------------------- file names

namespace {

bool IsExistingFile(const fs::path& name) {
    std::error_code ec;
    return fs::is_regular_file(name, ec);
}

} // namespace

std::size_t ExtensionStart(std::string_view name) {
    const std::size_t nameStart = name.size() - fs::path(name).filename().string().size();
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot >= nameStart ? dot : std::string_view::npos;
}

std::string StemOf(std::string_view name) {
    return std::string(name.substr(0, ExtensionStart(name)));
}

std::string ExtensionOf(std::string_view name) {
    const std::size_t dot = ExtensionStart(name);
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

fs::path LogFileName(const fs::path& name) {
    if (!IsExistingFile(name))
        return {};
    fs::path log = StemOf(name.string()) + ".log";
    // A target that is itself a ".log" file keeps its name whole, so its log
    // never overwrites it.
    if (IsSameFile(log, name))
        log = fs::path(name.string() + ".log");
    return log;
}

fs::path BackupName(const fs::path& name, unsigned number) {
    std::string file = StemOf(name.string());
    if (number > 0)
        file += " (" + std::to_string(number) + ")";
    return file + ".bak";
}

bool BackupFile(const fs::path& name) {
    if (!IsExistingFile(name))
        return false;
    constexpr unsigned kMaxAttempts = 100000;
    for (unsigned number = 0; number < kMaxAttempts; ++number) {
        const fs::path copy = BackupName(name, number);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(copy, ec)))
            continue;
        if (fs::copy_file(name, copy, fs::copy_options::none, ec))
            return true;
        if (ec == std::errc::file_exists)
            continue;
        fs::remove(copy, ec);
        return false;
    }
    return false;
}

// ---------------------------------------------------------------- streams

TBytes ReadChunk(TFileStream& stream, std::size_t n) {
    return stream.Read(n);
}

void WriteChunk(TFileStream& stream, std::string_view bytes) {
    stream.Write(bytes);
}

std::uint32_t FileSizeOf(const fs::path& name) {
    std::error_code ec;
    if (!fs::is_regular_file(name, ec))
        return 0;
    std::FILE* file = OpenFile(name, "rb");
    if (!file)
        return 0;
    std::fclose(file);
    const std::uintmax_t size = fs::file_size(name, ec);
    if (ec)
        return 0;
    if (size > kMaxFileSize)
        throw TPatchError(TooLargeText(name));
    return static_cast<std::uint32_t>(size);
}

} // namespace tarnix
