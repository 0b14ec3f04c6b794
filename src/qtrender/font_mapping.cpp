#include "qtrender/font_mapping.h"

#include <QStringList>
#include <mutex>
#include <vector>

namespace kestrova {

namespace {

struct FontMapping {
    QString family;     // IPA font installed by fonts-ipafont
    QString fallback;   // a CJK font of the same kind for desktops without it
    QStringList names;  // Windows names, all spellings seen in files
};

// Files written on Windows spell the names with full-width "ＭＳ" and "Ｐ"; hand-edited
// ones have half-width letters, or a full-width blank.
QStringList spellings(const QString& tail, bool proportional) {
    QStringList out;
    for (const QString& ms : {QStringLiteral("ＭＳ"), QStringLiteral("MS")}) {
        for (const QString& blank : {QStringLiteral(" "), QStringLiteral("　")}) {
            if (proportional) {
                for (const QString& p : {QStringLiteral("Ｐ"), QStringLiteral("P")})
                    out << ms + blank + p + tail;
            } else {
                out << ms + blank + tail;
            }
        }
    }
    return out;
}

const std::vector<FontMapping>& mappings() {
    static const std::vector<FontMapping> table = [] {
        std::vector<FontMapping> t;
        const QString gothic = QStringLiteral("ゴシック");
        const QString mincho = QStringLiteral("明朝");
        t.push_back({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                     spellings(gothic, true)
                         << QStringLiteral("MS PGothic") << QStringLiteral("MS UI Gothic")});
        t.push_back({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                     spellings(gothic, false) << QStringLiteral("MS Gothic")});
        t.push_back({QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP"),
                     spellings(mincho, true) << QStringLiteral("MS PMincho")});
        t.push_back({QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP"),
                     spellings(mincho, false) << QStringLiteral("MS Mincho")});
        return t;
    }();
    return table;
}

}  // namespace

void installFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const FontMapping& m : mappings())
            for (const QString& name : m.names)
                QFont::insertSubstitutions(name, {m.family, m.fallback});
    });
}

QString substituteFamily(const QString& storedName) {
    for (const FontMapping& m : mappings())
        if (m.names.contains(storedName, Qt::CaseInsensitive)) return m.family;
    return storedName;
}

QFont fontForSpec(const FontSpec& spec, double scale) {
    installFontSubstitutions();
    QFont font(QString::fromStdString(spec.name));
    const double points = spec.size * scale;
    // Qt refuses sizes of zero or less (with a warning); keep its default then.
    if (points > 0.0) font.setPointSizeF(points);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

}  // namespace kestrova
