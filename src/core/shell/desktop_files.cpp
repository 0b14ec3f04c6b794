/*
 * Builds the freedesktop texts that tie the program into the desktop (an application entry, a MIME
 * package for ".kes" and ".syk", and a desktop launcher) and writes them to disk.
 * registerFileTypes writes the entry and the package under a data folder, each only when its bytes
 * differ, and collects failures instead of stopping; writeDesktopShortcut writes the launcher and
 * then marks it executable. Exec values go through quoteExecArgument, and other string values go
 * through escapeStringValue. Paths are joined with withTrailingSeparator, which the program-folder
 * code shares.
 */
#include "shell/desktop_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "settings/program_folder.h"

namespace kestrova {

namespace {

// The escapes every string value of a desktop entry file takes.
std::string escapeStringValue(std::string_view text) {
    // Each character is mapped on its own, so a backslash that is already in the text is doubled
    // before any escape is added: a tab becomes the two characters "\t", and a backslash followed
    // by "t" becomes "\\t".
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Returns the error message, or an empty text when the parent folders exist or were made.
std::string makeFolderFor(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return ec ? ec.message() : std::string();
}

}  // namespace

// Two layers are applied in order. Exec quoting comes first, then the file's string escapes over
// the quoted text, so the backslashes added for quoting are doubled again. For example, /a$b
// becomes "/a\$b" and then "/a\\$b". The `%` doubling comes last; escapeStringValue adds no `%`.
std::string quoteExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (char c : escapeStringValue(quoted)) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// Only the program path is quoted; " %f" is left bare so the launcher replaces it with the one
// file being opened.
std::string applicationEntryText(const std::string& programPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=Kestrova\n"
           "GenericName=Forest plot survey\n"
           "GenericName[ja]=森林測量\n"
           "Comment=Compass and tape surveys of forest plots: closure, area, maps and field "
           "books\n"
           "Comment[ja]=コンパス測量の計算・図面・野帳の印刷\n"
           "Exec=" +
           quoteExecArgument(programPath) +
           " %f\n"
           "Icon=kestrova\n"
           "Terminal=false\n"
           "MimeType=" +
           std::string(kSurveyMimeType) + ";" + kTemplateMimeType +
           ";\n"
           "Categories=Science;Geography;\n"
           "StartupNotify=true\n";
}

std::string mimePackageText() {
    // Builds one mime-type element from constant texts, pairing the extension glob with the shared
    // icon name.
    auto type = [](const char* name, const char* english, const char* japanese, const char* glob) {
        return std::string("  <mime-type type=\"") + name + "\">\n    <comment>" + english +
               "</comment>\n    <comment xml:lang=\"ja\">" + japanese +
               "</comment>\n    <icon name=\"kestrova\"/>\n    <glob pattern=\"" + glob +
               "\"/>\n  </mime-type>\n";
    };
    // The Japanese names keep the ideographic space after the program's name.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
           type(kSurveyMimeType, "Kestrova survey data file", "Kestrova　測量データファイル",
                "*.kes") +
           type(kTemplateMimeType, "Kestrova print template", "Kestrova　様式ファイル", "*.syk") +
           "</mime-info>\n";
}

// Path is not an Exec argument, so it takes only the string escapes, with no quoting and no `%`
// doubling.
std::string desktopShortcutText(const std::string& programPath, const std::string& programFolder) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=Kestrova\n"
           "Exec=" +
           quoteExecArgument(programPath) +
           "\n"
           "Path=" +
           escapeStringValue(programFolder) +
           "\n"
           "Icon=kestrova\n"
           "Terminal=false\n";
}

RewriteResult rewriteIfChanged(const std::string& path, std::string_view contents) {
    // A missing or unreadable file counts as different and is written; equal bytes return at once
    // with changed left false.
    if (std::optional<std::string> old = readWholeFile(path); old && *old == contents) return {};
    return {writeFileAtomically(path, contents), true};
}

std::string applicationEntryPath(const std::string& dataHome) {
    return withTrailingSeparator(dataHome) + "applications/kestrova.desktop";
}

std::string mimePackagePath(const std::string& dataHome) {
    return withTrailingSeparator(dataHome) + "mime/packages/kestrova.xml";
}

// Follows the same rule as the program folder: a relative XDG_DATA_HOME is ignored, but there is
// no fallback to the user database here.
std::string userDataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return data;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return withTrailingSeparator(home) + ".local/share";
    return {};
}

FileTypeRegistration registerFileTypes(const std::string& dataHome,
                                       const std::string& programPath) {
    FileTypeRegistration result;
    // Both files are attempted even when the first fails. A failure keeps its flag false, so only
    // a successful write marks a cache for refresh.
    auto rewrite = [&](const std::string& path, const std::string& contents, bool& changed) {
        if (std::string error = makeFolderFor(path); !error.empty()) {
            result.failures.push_back(path + ": " + error);
            return;
        }
        RewriteResult written = rewriteIfChanged(path, contents);
        if (!written.write) result.failures.push_back(path + ": " + written.write.error);
        changed = written.changed && written.write.ok();
    };
    rewrite(applicationEntryPath(dataHome), applicationEntryText(programPath), result.entryChanged);
    rewrite(mimePackagePath(dataHome), mimePackageText(), result.mimeChanged);
    return result;
}

WriteResult writeDesktopShortcut(const std::string& desktopFolder, const std::string& programPath,
                                 const std::string& programFolder) {
    const std::string path = withTrailingSeparator(desktopFolder) + "Kestrova.desktop";
    if (std::string error = makeFolderFor(path); !error.empty()) return {error};
    WriteResult written =
        writeFileAtomically(path, desktopShortcutText(programPath, programFolder));
    if (!written) return written;
    // The mode is set after the atomic write has put the new file in place. An error from chmod is
    // reported with errno's message, and the launcher written before it stays in place.
    if (::chmod(path.c_str(), 0755) != 0) return {std::system_category().message(errno)};
    return {};
}

}  // namespace kestrova
