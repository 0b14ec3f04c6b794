#include "core/survey/sys_value.h"

#include <cmath>

#include "core/survey/numbers.h"

namespace kestrova {

SysValue SysValue::number(double n) {
    SysValue v;
    v.kind_ = Kind::Number;
    v.number_ = std::isfinite(n) ? n : 0.0;
    return v;
}

SysValue SysValue::text(std::string t) {
    SysValue v;
    v.kind_ = Kind::Text;
    v.text_ = std::move(t);
    return v;
}

SysValue SysValue::numberFromFile(double n, std::string spelling) {
    SysValue v = number(n);
    // The canonical spelling needs no memory; keeping it would only make equal
    // values compare unequal.
    std::string canonical = numberText(v.number_);
    if (canonical.front() == ' ') canonical.erase(0, 1);
    if (spelling != canonical) v.text_ = std::move(spelling);
    return v;
}

bool SysValue::isEmpty() const {
    return kind_ == Kind::Empty || (kind_ == Kind::Text && text_.empty());
}

double SysValue::toNumber() const {
    switch (kind_) {
        case Kind::Number:
            return number_;
        case Kind::Text:
            return readLeadingNumber(text_);
        case Kind::Empty:
            break;
    }
    return 0.0;
}

long long SysValue::toInteger() const {
    double n = toNumber();
    if (!(std::fabs(n) < 9.0e18)) return 0;
    return static_cast<long long>(std::round(n));
}

std::string SysValue::toText() const {
    switch (kind_) {
        case Kind::Number: {
            if (!text_.empty()) return text_;
            std::string t = numberText(number_);
            if (t.front() == ' ') t.erase(0, 1);
            return t;
        }
        case Kind::Text:
            return text_;
        case Kind::Empty:
            break;
    }
    return {};
}

std::string SysValue::fileText() const {
    switch (kind_) {
        case Kind::Number:
            if (text_.empty()) return fileNumberText(number_);
            // A kept spelling goes out as every number does, a blank in the sign place
            // and one after, so that it reads back as a number and not as a text.
            return (text_.front() == '-' ? "" : " ") + text_ + " ";
        case Kind::Text:
            return text_;
        case Kind::Empty:
            break;
    }
    return {};
}

bool SysValue::operator==(const SysValue& other) const {
    if (isEmpty() && other.isEmpty()) return true;
    return kind_ == other.kind_ && number_ == other.number_ && text_ == other.text_;
}

}  // namespace kestrova
