#include "core/settings/program_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/files/atomic_file.h"

namespace kestrova {

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder() {
    std::string home = environmentValue("HOME");
    if (!home.empty()) return home;
    // Started without HOME (a service, a bare sudo): ask the user database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

std::filesystem::path chosenFolder() {
    namespace fs = std::filesystem;
    std::string own = environmentValue("KESTROVA_HOME");
    if (!own.empty()) {
        // The folder text goes into settings and survey files: keep it absolute so it
        // still names the same place when the working directory differs.
        std::error_code ec;
        fs::path absolute = fs::absolute(fs::path(own), ec);
        return ec ? fs::path(own) : absolute;
    }
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and ignored.
    std::string data = environmentValue("XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/') return fs::path(data) / "kestrova";
    std::string home = homeFolder();
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "kestrova";
}

}  // namespace

std::optional<std::string> findProgramFolder() {
    namespace fs = std::filesystem;
    fs::path folder = chosenFolder();
    if (folder.empty()) return std::nullopt;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    return withTrailingSeparator(folder.string());
}

std::optional<std::string> existingProgramFolder() {
    namespace fs = std::filesystem;
    fs::path folder = chosenFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return std::nullopt;
    return withTrailingSeparator(folder.string());
}

std::string withTrailingSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string supportFilePath(const std::string& programFolder, std::string_view fileName) {
    return withTrailingSeparator(programFolder) + std::string(fileName);
}

SupportFileLines readSupportFileLines(const std::string& path) {
    namespace fs = std::filesystem;
    SupportFileLines file;
    std::error_code ec;
    fs::file_status status = fs::status(fs::path(path), ec);
    if (status.type() == fs::file_type::not_found) return file;
    file.state = SupportFileLines::State::Unreadable;
    if (ec || fs::is_directory(status)) return file;
    std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) return file;
    file.state = SupportFileLines::State::Present;
    // CR and LF are never the second byte of a CP932 character, so the bytes can be
    // split before decoding and a bad line pinned to its number.
    std::string line;
    const std::string& b = *bytes;
    for (std::size_t i = 0; i < b.size(); ++i) {
        char c = b[i];
        if (c == '\r' || c == '\n') {
            file.lines.push_back(std::move(line));
            line.clear();
            if (c == '\r' && i + 1 < b.size() && b[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) file.lines.push_back(std::move(line));
    return file;
}

WriteResult writeSupportFileLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // A line break inside a value would shift every later line by one.
        if (line.find_first_of("\r\n") != std::string::npos) return {kLineBreakInValue};
        text += line;
        text += '\n';
    }
    return writeCp932TextFile(path, text);
}

std::string trimBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace kestrova
