/*
 * Builds and installs freedesktop integration files: the application entry, the shared-mime-info
 * package and a desktop shortcut. The text builders assemble contents, and execProgram with
 * quoteExecArgument produce the Exec value under both the entry's string escaping and the Exec
 * line's quoting. entryProgram undoes those same steps to read back the program an installed entry
 * launches. registerFileTypes creates folders and rewrites only files whose contents differ,
 * collecting failures rather than stopping. planUserFileTypes decides what to write or remove, and
 * userDataHome with dataDirsFrom resolve the XDG data folders.
 */
#include "core/desktop/desktop_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/settings/program_folder.h"

namespace kestrova {

namespace {

// The escapes every string value of a desktop entry file takes.
std::string escapeStringValue(std::string_view text) {
    // Each character is handled once, so the order of cases does not matter: a tab becomes
    // backslash-t. '%' passes through untouched and is doubled by the caller.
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

std::string makeFolderFor(const std::string& path) {
    std::error_code ec;
    // Folders that already exist are no error. An empty string means success; otherwise the
    // system's message is returned.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return ec ? ec.message() : std::string();
}

// GLib checks an entry's program before any launch by the Exec line's first argument
// with the shell's quoting undone but `%%` left as it is, so a program whose path holds
// a `%` is never found there and the entry does not launch. Such a program is started
// through the shell, which gets its path as an argument where `%%` is undone.
constexpr char kShellStart[] = "exec \"$0\" \"$@\"";

}  // namespace

std::string quoteExecArgument(std::string_view argument) {
    // Launchers that split the line at spaces themselves (xdg-open's generic handler)
    // take quotes literally, so a plain path goes unquoted.
    const bool needsQuotes =
        argument.empty() || std::any_of(argument.begin(), argument.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 ||
                   std::string_view(" \"'\\><~|&;$*?#`()").find(c) != std::string_view::npos;
        });
    std::string quoted;
    if (needsQuotes) {
        quoted = "\"";
        for (char c : argument) {
            // Inside quotes, ", `, $ and backslash each take a backslash, as the Exec rules
            // require.
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    } else {
        quoted = argument;
    }
    std::string out;
    // String escaping comes after quoting, so a quoting backslash is doubled: /a"b becomes "/a\"b"
    // and then "/a\\"b". Each % is then doubled: /x%y gives /x%%y.
    for (char c : escapeStringValue(quoted)) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

std::string execProgram(const std::string& programPath) {
    // A path without '%' launches directly.
    if (programPath.find('%') == std::string::npos) return quoteExecArgument(programPath);
    // The shell is what GLib finds. The program path becomes $0, and the %f the caller appends
    // becomes $1, which "$@" passes on.
    return "sh -c " + quoteExecArgument(kShellStart) + " " + quoteExecArgument(programPath);
}

// %f lets the launcher substitute one file. The MimeType list ends with ';', as desktop-entry
// lists do.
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
           execProgram(programPath) +
           " %f\n"
           "Icon=kestrova\n"
           "Terminal=false\n"
           "MimeType=" +
           std::string(kSurveyMimeType) + ";" + kTemplateMimeType +
           ";\n"
           "Categories=Science;Geography;\n"
           "Keywords=survey;forest;compass;traverse;area;map;\n"
           "Keywords[ja]=測量;森林;コンパス;トラバース;面積;図面;\n"
           "StartupNotify=true\n";
}

std::string mimePackageText() {
    // Builds one mime-type element with English and Japanese comments, the icon and one glob.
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

// Unlike the application entry, the shortcut takes no file argument. Path sets the program folder
// as the working folder and gets string escaping only, since it is not an Exec line.
std::string desktopShortcutText(const std::string& programPath, const std::string& programFolder) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=Kestrova\n"
           "Exec=" +
           execProgram(programPath) +
           "\n"
           "Path=" +
           escapeStringValue(programFolder) +
           "\n"
           "Icon=kestrova\n"
           "Terminal=false\n";
}

RewriteResult rewriteIfChanged(const std::string& path, std::string_view contents) {
    // An identical file is left untouched and reported as unchanged. A missing or unreadable one
    // is written.
    if (std::optional<std::string> old = readWholeFile(path); old && *old == contents) return {};
    return {writeFileAtomically(path, contents), true};
}

std::string applicationEntryPath(const std::string& dataHome) {
    // withTrailingSeparator lets dataHome come with or without a final '/'.
    return withTrailingSeparator(dataHome) + "applications/kestrova.desktop";
}

std::string mimePackagePath(const std::string& dataHome) {
    return withTrailingSeparator(dataHome) + "mime/packages/kestrova.xml";
}

std::string userDataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME counts only when it is absolute. The fallback is $HOME/.local/share, and with
    // neither the result is empty.
    if (data && data[0] == '/') return data;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return withTrailingSeparator(home) + ".local/share";
    return {};
}

FileTypeRegistration registerFileTypes(const std::string& dataHome,
                                       const std::string& programPath) {
    FileTypeRegistration result;
    // A folder failure skips the write and leaves changed as it was. The two files are tried
    // independently, and changed is true only for a successful write that differed.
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

std::string entryProgram(std::string_view entryText) {
    std::string_view value;
    bool inMainGroup = false;
    for (std::size_t start = 0; start < entryText.size();) {
        std::size_t end = entryText.find('\n', start);
        if (end == std::string_view::npos) end = entryText.size();
        std::string_view line = entryText.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
        } else if (inMainGroup && line.starts_with("Exec")) {
            std::string_view rest = line.substr(4);
            while (rest.starts_with(' ')) rest.remove_prefix(1);
            // A key that merely starts with "Exec", such as "ExecX", fails the '=' check and is
            // skipped.
            if (!rest.starts_with('=')) continue;
            rest.remove_prefix(1);
            while (rest.starts_with(' ')) rest.remove_prefix(1);
            value = rest;
            break;
        }
    }
    // The file's string escapes first, then the Exec line's own quoting.
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 'n'   ? '\n'
                         : next == 't' ? '\t'
                         : next == 'r' ? '\r'
                         : next == 's' ? ' '
                                       : next;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> arguments;
    std::string argument;
    bool inArgument = false;
    bool quoted = false;
    // Splits at unquoted spaces and tabs. A '"' toggles quoting and is dropped, a backslash inside
    // quotes takes the next character as it is, and %% becomes %. "/opt/my app" %f splits into
    // /opt/my app and %f.
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        const bool hasNext = i + 1 < unescaped.size();
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument) arguments.push_back(std::move(argument));
            argument.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '%' && hasNext && unescaped[i + 1] == '%') {
            argument += '%';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\' && hasNext) {
            argument += unescaped[++i];
        } else {
            argument += c;
        }
    }
    if (inArgument) arguments.push_back(std::move(argument));
    // The shell wrapper is recognized only by its exact script, and then its fourth argument is
    // the program. Otherwise the first argument is the program, and with no Exec line the result
    // is empty.
    if (arguments.size() >= 4 && arguments[0] == "sh" && arguments[1] == "-c" &&
        arguments[2] == kShellStart)
        return arguments[3];
    return arguments.empty() ? std::string() : arguments[0];
}

std::vector<std::string> dataDirsFrom(std::string_view list) {
    std::vector<std::string> dirs;
    // Using <= visits a trailing empty piece. Empty and relative entries are dropped: "/a::rel:/b"
    // gives /a and /b. If nothing remains, the two standard folders are used.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view part = list.substr(start, end - start);
        if (part.starts_with('/')) dirs.emplace_back(part);
        start = end + 1;
    }
    if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
    return dirs;
}

std::vector<std::string> systemDataDirs() {
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An unset XDG_DATA_DIRS is treated like an empty one.
    return dataDirsFrom(dirs ? dirs : "");
}

UserFileTypesPlan planUserFileTypes(bool packaged, UserEntry entry, bool mimePackageIsOurs) {
    // An unpackaged program writes its own user files. A packaged one writes none, and removes the
    // user entry only when it is this program's or missing, and the mime package only when it is
    // ours.
    if (!packaged) return {.write = true};
    // Another program's entry (a build run from its folder, say) is that program's.
    return {.write = false,
            .removeEntry = entry == UserEntry::ThisProgram || entry == UserEntry::Missing,
            .removeMimePackage = mimePackageIsOurs};
}

WriteResult writeDesktopShortcut(const std::string& desktopFolder, const std::string& programPath,
                                 const std::string& programFolder) {
    // The shortcut always has the fixed name Kestrova.desktop inside the given folder.
    const std::string path = withTrailingSeparator(desktopFolder) + "Kestrova.desktop";
    if (std::string error = makeFolderFor(path); !error.empty()) return {error};
    WriteResult written =
        writeFileAtomically(path, desktopShortcutText(programPath, programFolder));
    if (!written) return written;
    // Mode 0755 makes the shortcut executable. If chmod fails, errno's message is returned and the
    // written file stays.
    if (::chmod(path.c_str(), 0755) != 0) return {std::system_category().message(errno)};
    return {};
}

}  // namespace kestrova
