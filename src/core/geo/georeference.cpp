/*
 * Holds the table of plane zones, the parsing of typed latitudes, longitudes and declinations, an
 * approximate declination polynomial, and the placement of a sheet's traverse stations on a zone
 * grid. PlaneProjection wraps a zone opened through a PROJ module loaded at run time; each of its
 * conversions gives nullopt for non-finite input or output. placeStations calls referencePoint to
 * fix one station's grid and latitude/longitude, and takes convergence and scale there. It then
 * rotates and scales every traverse offset from that station and converts each result back to
 * latitude/longitude. Projections are cached per thread and per zone, so each thread opens a given
 * zone once.
 */
#include "core/geo/georeference.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "core/geo/proj_module.h"
#include "core/modules/program_module.h"
#include "core/survey/numbers.h"

namespace kestrova {

namespace {

// Real π: positions go to PROJ, which has no figures of the past to match.
constexpr double kTruePi = 3.14159265358979323846;
double toRadians(double degrees) { return degrees * kTruePi / 180.0; }

// Entry k must be zone k + 1, because planeZone indexes by number − 1 and nothing checks the
// stored number. The epsg field is what PlaneProjection opens.
constexpr std::array<PlaneZone, kPlaneZoneCount> kZones{{
    {1, 6669, "I", "長崎県、鹿児島県の南西諸島の一部（北緯27°〜32°・東経128°18′〜130°の島々）",
     33.0, 129.5},
    {2, 6670, "II", "福岡県、佐賀県、熊本県、大分県、宮崎県、鹿児島県（I系の島々を除く）", 33.0,
     131.0},
    {3, 6671, "III", "山口県、島根県、広島県", 36.0, 132.0 + 10.0 / 60.0},
    {4, 6672, "IV", "香川県、愛媛県、徳島県、高知県", 33.0, 133.5},
    {5, 6673, "V", "兵庫県、鳥取県、岡山県", 36.0, 134.0 + 20.0 / 60.0},
    {6, 6674, "VI", "京都府、大阪府、福井県、滋賀県、三重県、奈良県、和歌山県", 36.0, 136.0},
    {7, 6675, "VII", "石川県、富山県、岐阜県、愛知県", 36.0, 137.0 + 10.0 / 60.0},
    {8, 6676, "VIII", "新潟県、長野県、山梨県、静岡県", 36.0, 138.5},
    {9, 6677, "IX",
     "東京都（XIV・XVIII・XIX系の島々を除く）、福島県、栃木県、茨城県、埼玉県、千葉県、群馬県、"
     "神奈川県",
     36.0, 139.0 + 50.0 / 60.0},
    {10, 6678, "X", "青森県、秋田県、山形県、岩手県、宮城県", 40.0, 140.0 + 50.0 / 60.0},
    {11, 6679, "XI",
     "北海道のうち小樽市、函館市、伊達市、北斗市、後志・渡島・檜山の各管内、豊浦町、壮瞥町、"
     "洞爺湖町",
     44.0, 140.25},
    {12, 6680, "XII", "北海道（XI系・XIII系の区域を除く）", 44.0, 142.25},
    {13, 6681, "XIII",
     "北海道のうち北見市、帯広市、釧路市、網走市、根室市、十勝・釧路・根室の各管内、"
     "オホーツク管内の美幌町・津別町・斜里町・清里町・小清水町・訓子府町・置戸町・大空町",
     44.0, 144.25},
    {14, 6682, "XIV", "東京都のうち北緯28°以南・東経140°30′〜143°の島々（小笠原諸島）", 26.0,
     142.0},
    {15, 6683, "XV", "沖縄県のうち東経126°〜130°の島々（沖縄本島など）", 26.0, 127.5},
    {16, 6684, "XVI", "沖縄県のうち東経126°以西の島々（先島諸島）", 26.0, 124.0},
    {17, 6685, "XVII", "沖縄県のうち東経130°以東の島々（大東諸島）", 26.0, 131.0},
    {18, 6686, "XVIII", "東京都のうち北緯28°以南・東経140°30′以西の島々（沖ノ鳥島）", 20.0, 136.0},
    {19, 6687, "XIX", "東京都のうち北緯28°以南・東経143°以東の島々（南鳥島）", 26.0, 154.0},
}};

}  // namespace

const std::array<PlaneZone, kPlaneZoneCount>& planeZones() { return kZones; }

// Numbers outside 1..kPlaneZoneCount give null, which referencePoint turns into BadZone.
const PlaneZone* planeZone(int number) {
    if (number < 1 || number > kPlaneZoneCount) return nullptr;
    return &kZones[static_cast<std::size_t>(number - 1)];
}

// For the zone at index 8 this gives "IX系 (EPSG:6677) " followed by its area text.
std::string planeZoneLabel(const PlaneZone& zone) {
    return std::string(zone.roman) + "系 (EPSG:" + std::to_string(zone.epsg) + ") " + zone.areas;
}

// Only a rectangle test, so any point inside the limits passes. NaN or infinity fails through
// isfinite.
bool isInJapan(const LatLon& p) {
    // Okinotorishima 20.4 N, Yonaguni 122.9 E, Minamitorishima 154.0 E, Etorofu 45.6 N.
    return std::isfinite(p.latitude) && std::isfinite(p.longitude) && p.latitude >= 19.5 &&
           p.latitude <= 46.5 && p.longitude >= 122.0 && p.longitude <= 155.0;
}

// ---- PlaneProjection ------------------------------------------------------------------

namespace {

// The module is opened once for the process; null when it cannot be had.
const ProjModuleApi* projModule() {
    // A static local is initialised once, even with several threads, so the lookup runs at most
    // once. A failed lookup stays null for the rest of the process.
    static const ProjModuleApi* api = [] {
        ModuleSymbol entry = programModuleSymbol(kProjModule, kProjModuleEntry);
        return entry.address ? reinterpret_cast<ProjModuleEntry>(entry.address)() : nullptr;
    }();
    return api;
}

}  // namespace

// Owns one opened zone handle and closes it through the same api. It is kept only when open
// succeeded.
struct PlaneProjection::Impl {
    const ProjModuleApi* api = nullptr;
    void* zone = nullptr;

    ~Impl() {
        if (zone) api->close(zone);
    }
};

// A bad zone number, a missing module or a failed open all leave impl_ null. These cases show only
// through valid() and the nullopt results of the conversions.
PlaneProjection::PlaneProjection(int zone) : zone_(zone) {
    const PlaneZone* z = planeZone(zone);
    const ProjModuleApi* api = projModule();
    if (!z || !api) return;
    auto impl = std::make_unique<Impl>();
    impl->api = api;
    impl->zone = api->open(z->epsg);
    if (!impl->zone) return;
    impl_ = std::move(impl);
}

PlaneProjection::~PlaneProjection() = default;
// A moved-from projection has a null impl_ and acts as invalid.
PlaneProjection::PlaneProjection(PlaneProjection&&) noexcept = default;
PlaneProjection& PlaneProjection::operator=(PlaneProjection&&) noexcept = default;

bool PlaneProjection::valid() const { return impl_ != nullptr; }

// Passes latitude before longitude to the module. Non-finite figures coming back are refused as
// well.
std::optional<GridXY> PlaneProjection::toPlane(const LatLon& p) const {
    if (!impl_ || !std::isfinite(p.latitude) || !std::isfinite(p.longitude)) return std::nullopt;
    GridXY out;
    if (!impl_->api->toPlane(impl_->zone, p.latitude, p.longitude, &out.x, &out.y) ||
        !std::isfinite(out.x) || !std::isfinite(out.y))
        return std::nullopt;
    return out;
}

std::optional<LatLon> PlaneProjection::toLatLon(const GridXY& p) const {
    if (!impl_ || !std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    LatLon out;
    if (!impl_->api->toLatLon(impl_->zone, p.x, p.y, &out.latitude, &out.longitude) ||
        !std::isfinite(out.latitude) || !std::isfinite(out.longitude))
        return std::nullopt;
    return out;
}

// A scale at or below zero counts as failure, since placement multiplies every distance by it.
std::optional<GridFactors> PlaneProjection::factors(const LatLon& p) const {
    if (!impl_ || !std::isfinite(p.latitude) || !std::isfinite(p.longitude)) return std::nullopt;
    GridFactors result;
    if (!impl_->api->factors(impl_->zone, p.latitude, p.longitude, &result.convergence,
                             &result.scale) ||
        !std::isfinite(result.convergence) || !std::isfinite(result.scale) || result.scale <= 0)
        return std::nullopt;
    return result;
}

// ---- Typed angles ---------------------------------------------------------------------

namespace {

// Marks that separate degrees, minutes and seconds; each becomes a blank.
constexpr std::string_view kSeparators[] = {
    "°", "º", "˚", "度", "′", "’", "'", "分", "″", "”", "\"", "秒", "″", "′′", "''",
};

// The typed text in ASCII; the minus sign (U+2212) that word processors and web pages
// give becomes "-" too.
std::string plainAngleText(std::string_view typed) {
    // Full-width characters are turned to ASCII first, then each U+2212 is replaced. The search
    // resumes one byte after the replacement, because "-" is a single byte.
    std::string text = asciiFromFullWidth(typed);
    constexpr std::string_view kMinusSign = "\u2212";
    for (std::size_t at = text.find(kMinusSign); at != std::string::npos;
         at = text.find(kMinusSign, at + 1))
        text.replace(at, kMinusSign.size(), "-");
    return text;
}

// A plain unsigned decimal: digits with at most one point, at least one digit.
std::optional<double> plainNumber(std::string_view text) {
    // Checked by hand before from_chars, so that forms such as "1e5", "inf" or a sign never pass.
    // ".5" and "5." both give a value; "." alone has no digit and is refused.
    if (text.empty()) return std::nullopt;
    int digits = 0;
    int points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

ParsedAngle parseAngleText(std::string_view typed, AngleKind kind) {
    std::string text = plainAngleText(typed);
    // Blanks for every separator mark.
    std::string spaced;
    // At each byte the marks are tried in table order, and a hit becomes one blank. Runs of blanks
    // collapse later, so "′′" matched as two single primes still works. For example, "35°40′48″"
    // becomes "35 40 48 ".
    for (std::size_t i = 0; i < text.size();) {
        bool matched = false;
        for (std::string_view mark : kSeparators) {
            if (text.compare(i, mark.size(), mark) == 0) {
                spaced += ' ';
                i += mark.size();
                matched = true;
                break;
            }
        }
        if (!matched) spaced += text[i++];
    }
    // Leading and trailing blanks, and a sign at the start.
    std::size_t begin = spaced.find_first_not_of(" \t");
    // Text made only of blanks and marks is Empty.
    if (begin == std::string::npos) return {std::nullopt, AngleTextError::Empty};
    std::size_t last = spaced.find_last_not_of(" \t");
    std::string_view body(spaced.data() + begin, last - begin + 1);
    bool negative = false;
    // Only one sign, at the very start, is taken. "-35" and "+35" are accepted.
    if (body.front() == '-' || body.front() == '+') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // Degrees, minutes, seconds apart by blanks or hyphens ("35-40-48").
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Blanks, tabs and hyphens all split, and repeated blanks add no empty part. A hyphen with
    // nothing before it is refused: "35 -40" gives NotANumber, while "35  40" gives two parts.
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i == body.size() || body[i] == ' ' || body[i] == '\t' || body[i] == '-') {
            if (i > start) {
                parts.push_back(body.substr(start, i - start));
            } else if (i < body.size() && body[i] == '-') {
                return {std::nullopt, AngleTextError::NotANumber};  // "35--40", "-" alone
            }
            start = i + 1;
        }
    }
    // A lone sign leaves no part. More than three parts are refused too.
    if (parts.empty()) return {std::nullopt, AngleTextError::NotANumber};
    if (parts.size() > 3) return {std::nullopt, AngleTextError::NotANumber};
    std::array<double, 3> values{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto value = plainNumber(parts[i]);
        if (!value) return {std::nullopt, AngleTextError::NotANumber};
        // Only the last part may have a fraction: "35.5 30" means nothing.
        if (i + 1 < parts.size() && parts[i].find('.') != std::string_view::npos)
            return {std::nullopt, AngleTextError::NotANumber};
        values[i] = *value;
    }
    // Minutes and seconds must be below 60. "35 40 48" gives 35 + 40/60 + 48/3600 = 35.68.
    if (parts.size() > 1 && values[1] >= 60.0)
        return {std::nullopt, AngleTextError::MinutesTooLarge};
    if (parts.size() > 2 && values[2] >= 60.0)
        return {std::nullopt, AngleTextError::SecondsTooLarge};
    double degrees = values[0] + values[1] / 60.0 + values[2] / 3600.0;
    if (negative) degrees = -degrees;
    const double limit = kind == AngleKind::Latitude ? 90.0 : 180.0;
    // The negated test also refuses NaN. For a latitude, −90 and 90 pass and 90.0001 does not.
    if (!(std::fabs(degrees) <= limit)) return {std::nullopt, AngleTextError::OutOfRange};
    return {degrees, AngleTextError::None};
}

ParsedAngle parseDeclinationText(std::string_view typed) {
    // A leading mark from kSides sets the sign (W and w give −1, E and e give +1). The rest is
    // parsed as an angle within the longitude range.
    std::string text = plainAngleText(typed);
    std::string_view body = text;
    while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
    // The first match wins and ends the search, so each two-character mark is listed before the
    // one-character mark it starts with.
    constexpr std::pair<std::string_view, double> kSides[] = {
        {"西偏", -1.0}, {"東偏", 1.0}, {"西", -1.0}, {"東", 1.0},
        {"W", -1.0},    {"w", -1.0},   {"E", 1.0},   {"e", 1.0},
    };
    double side = 0.0;
    for (const auto& [mark, sign] : kSides) {
        if (body.substr(0, mark.size()) == mark) {
            side = sign;
            body.remove_prefix(mark.size());
            break;
        }
    }
    ParsedAngle parsed = parseAngleText(body, AngleKind::Longitude);
    // With no side mark the signed result stands, so "-7.5" gives −7.5. A parse error is returned
    // as it is, even after a side mark.
    if (!parsed.degrees || side == 0.0) return parsed;
    auto first = body.find_first_not_of(" \t");
    // A side mark together with a sign is refused: "W-7" fails, while "W 7°30′" gives −7.5.
    if (first != std::string_view::npos && (body[first] == '-' || body[first] == '+'))
        return {std::nullopt, AngleTextError::NotANumber};
    return {side * *parsed.degrees, AngleTextError::None};
}

std::string angleTextErrorMessage(AngleTextError error) {
    // None, and any value outside the enum, give an empty message.
    switch (error) {
        case AngleTextError::None:
            return {};
        case AngleTextError::Empty:
            return "緯度・経度が入力されていません。";
        case AngleTextError::NotANumber:
            return "緯度・経度は 35.68 または 35°40′48″ の形で入力してください。";
        case AngleTextError::MinutesTooLarge:
            return "分は 60 未満で入力してください。";
        case AngleTextError::SecondsTooLarge:
            return "秒は 60 未満で入力してください。";
        case AngleTextError::OutOfRange:
            return "緯度は ±90°、経度は ±180° の範囲で入力してください。";
    }
    return {};
}

// ---- Declination ----------------------------------------------------------------------

double approximateDeclination2010(const LatLon& p) {
    // A quadratic in the offsets from latitude 37, longitude 138. The polynomial gives minutes
    // with west positive, and the return turns that into degrees with the opposite sign. At that
    // centre point it gives −460.585 / 60 ≈ −7.68.
    const double dp = p.latitude - 37.0;
    const double dl = p.longitude - 138.0;
    // Minutes of arc, west positive.
    const double westMinutes = (7.0 * 60.0 + 40.585) + 19.003 * dp - 6.265 * dl + 0.009 * dp * dp +
                               0.024 * dp * dl - 0.591 * dl * dl;
    return -westMinutes / 60.0;
}

// ---- Placement ------------------------------------------------------------------------

namespace {

// Opening a zone reads PROJ's database (milliseconds); an export places many sheets, so
// each thread keeps the zones it has opened.
const PlaneProjection& zoneProjection(int zone) {
    // Being thread_local, the cache needs no lock. A zone that failed to open stays cached as
    // invalid and is not retried. The index is not checked here, so callers test the zone with
    // planeZone first.
    thread_local std::array<std::optional<PlaneProjection>, kPlaneZoneCount> opened;
    auto& slot = opened[static_cast<std::size_t>(zone - 1)];
    if (!slot) slot.emplace(zone);
    return *slot;
}

}  // namespace

std::optional<ReferencePoint> referencePoint(const Georeference& georef, PlacementError* error) {
    // Writes the reason into *error when error is non-null, and sets it to None on success.
    auto fail = [&](PlacementError e) -> std::optional<ReferencePoint> {
        if (error) *error = e;
        return std::nullopt;
    };
    if (!planeZone(georef.zone)) return fail(PlacementError::BadZone);
    const PlaneProjection& output = zoneProjection(georef.zone);
    if (!output.valid()) return fail(PlacementError::ProjectionFailed);
    ReferencePoint ref;
    if (georef.kind == PositionKind::LatLon) {
        ref.latLon = georef.latLon;
    } else {
        if (!planeZone(georef.planeZone)) return fail(PlacementError::BadZone);
        const PlaneProjection& input = zoneProjection(georef.planeZone);
        if (!input.valid()) return fail(PlacementError::ProjectionFailed);
        auto latLon = input.toLatLon(georef.planeXY);
        // A plane coordinate that the input zone cannot convert is reported as OutsideJapan, not
        // ProjectionFailed.
        if (!latLon) return fail(PlacementError::OutsideJapan);
        ref.latLon = *latLon;
    }
    if (!isInJapan(ref.latLon)) return fail(PlacementError::OutsideJapan);
    if (georef.kind == PositionKind::PlaneXY && georef.planeZone == georef.zone) {
        // The typed figures themselves, not a round trip through latitude/longitude.
        ref.grid = georef.planeXY;
    } else {
        // Used for a latlon record, or for xy typed in one zone but placed in another.
        auto grid = output.toPlane(ref.latLon);
        if (!grid) return fail(PlacementError::ProjectionFailed);
        ref.grid = *grid;
    }
    if (error) *error = PlacementError::None;
    return ref;
}

PlacementResult placeStations(const SurveySheet& sheet, const TraverseResult& traverse,
                              const Georeference& georef) {
    PlacementResult result;
    // The points computeTraverse gives.
    const int n = std::clamp(sheet.rowCount, 1, kPointLimit);
    if (georef.station < 0 || georef.station > n) {
        result.error = PlacementError::BadStation;
        return result;
    }
    PlacementError error = PlacementError::None;
    auto ref = referencePoint(georef, &error);
    if (!ref) {
        result.error = error;
        return result;
    }
    const PlaneProjection& projection = zoneProjection(georef.zone);
    // Convergence and scale are taken once, at the reference point, and used for every station.
    auto factors = projection.factors(ref->latLon);
    if (!factors) {
        result.error = PlacementError::ProjectionFailed;
        return result;
    }

    StationPlacement placement;
    placement.zone = georef.zone;
    placement.epsg = planeZone(georef.zone)->epsg;
    placement.reference = ref->grid;
    placement.referenceLatLon = ref->latLon;
    placement.factors = *factors;
    // Sheet azimuths are read against the chosen north; grid azimuth = sheet azimuth +
    // rotation.
    switch (georef.north) {
        case NorthReference::Magnetic:
            // For example, declination −7.5 and convergence 0.3 give a rotation of −7.8 for a
            // magnetic sheet.
            placement.rotation = georef.declination - factors->convergence;
            break;
        case NorthReference::True:
            placement.rotation = -factors->convergence;
            break;
        case NorthReference::Grid:
            placement.rotation = 0.0;
            break;
    }
    const double theta = toRadians(placement.rotation);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double scale = factors->scale;
    const auto k0 = static_cast<std::size_t>(georef.station);

    // The traverse's x is east and its y grows to the south (the map's screen axis).
    auto place = [&](const TraverseResult::PointArray& xs, const TraverseResult::PointArray& ys,
                     std::vector<PlacedStation>& out) -> bool {
        out.resize(static_cast<std::size_t>(n) + 1);
        for (std::size_t k = 0; k <= static_cast<std::size_t>(n); ++k) {
            // Offsets are measured from the reference station, with y flipped so that it points
            // north.
            const double east = xs[k] - xs[k0];
            const double north = -(ys[k] - ys[k0]);
            // A clockwise turn by theta, as azimuths turn.
            const double gridEast = east * c + north * s;
            const double gridNorth = -east * s + north * c;
            // The scaled north offset goes into x and the east offset into y. With rotation 0 and
            // scale 1, a station 10 east and 5 north of the reference lands at reference.x + 5,
            // reference.y + 10.
            GridXY grid{ref->grid.x + scale * gridNorth, ref->grid.y + scale * gridEast};
            // The reference station takes the reference figures exactly, so rounding in the
            // rotation or a projection round trip cannot move it.
            if (k == k0) grid = ref->grid;
            auto latLon = k == k0 ? std::optional<LatLon>(ref->latLon) : projection.toLatLon(grid);
            if (!latLon) return false;
            out[k] = {grid, *latLon};
        }
        return true;
    };
    // Adjusted and measured points are placed the same way. A failed conversion of any station in
    // either set fails the whole placement, and no partial result is returned.
    if (!place(traverse.adjustedX, traverse.adjustedY, placement.adjusted) ||
        !place(traverse.x, traverse.y, placement.measured)) {
        result.error = PlacementError::ProjectionFailed;
        return result;
    }
    result.value = std::move(placement);
    return result;
}

}  // namespace kestrova
