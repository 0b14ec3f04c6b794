/*
 * Works on a pick list whose entries are a key letter followed by a value. These helpers find an
 * entry's field, collect the values for a key, and insert or delete entries addressed by 1-based
 * grid line.
 */
#include "core/settings/pick_list.h"

#include <algorithm>

namespace kestrova {

std::optional<PickListField> pickListFieldOf(std::string_view entry) {
    if (entry.empty()) return std::nullopt;
    for (const PickListField& f : kPickListFields)
        if (f.key == entry.front()) return f;
    return std::nullopt;
}

std::vector<std::string> pickValues(const PickList& list, char key) {
    std::vector<std::string> values;
    for (const std::string& entry : list)
        if (!entry.empty() && entry.front() == key) values.push_back(entry.substr(1));
    return values;
}

std::optional<char> keyOfFieldName(std::string_view name) {
    const std::size_t close = name.rfind(')');
    // A ')' at position 0 has no character before it.
    if (close == std::string_view::npos || close == 0) return std::nullopt;
    return name[close - 1];
}

bool canAddPickEntry(const PickList& list) { return list.size() < kPickListLimit; }

bool insertPickEntry(PickList& list, int line, char key, std::string_view value) {
    if (!canAddPickEntry(list) || value.empty()) return false;
    if (line < 1 || line > static_cast<int>(list.size()) + 1) return false;
    std::string entry(1, key);
    entry += value;
    list.insert(list.begin() + (line - 1), std::move(entry));
    return true;
}

int deletePickEntries(PickList& list, int a, int b) {
    const int first = std::min(a, b);
    // last is clamped to the list size, so with 5 entries a selection of 4 to 6 erases entries 4
    // and 5.
    const int last = std::min(std::max(a, b), static_cast<int>(list.size()));
    if (first >= 1 && first <= last) list.erase(list.begin() + (first - 1), list.begin() + last);
    return std::max(first, 1);
}

}  // namespace kestrova
