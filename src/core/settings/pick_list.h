#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/pick_list_file.h"

namespace kestrova {

// A forest-data field that offers remembered values: its key letter, its name as the
// list window shows it ("測量者(R)") and the SYS slot it fills.
struct PickListField {
    char key;
    const char* name;
    int slot;
};

inline constexpr std::array<PickListField, 10> kPickListFields = {{
    {'R', "測量者(R)", 29},
    {'B', "事業名(B)", 31},
    {'K', "事業区分(K)", 32},
    {'S', "申請番号(S)", 33},
    {'A', "住所(A)", 34},
    {'N', "氏名(N)", 35},
    {'D', "施行地(D)", 36},
    {'J', "樹種(J)", 37},
    {'Y', "林齢(Y)", 38},
    {'T', "備考(T)", 40},
}};

// The field an entry belongs to, by its first character; none for any other.
std::optional<PickListField> pickListFieldOf(std::string_view entry);

// The values of one field, in list order.
std::vector<std::string> pickValues(const PickList& list, char key);

// The key a field name carries: the character before its closing parenthesis.
std::optional<char> keyOfFieldName(std::string_view name);

// The list window's grid shows the entries on lines 1 .. m and an empty line m + 1.
// Room for one more entry: the file holds no more than 501.
bool canAddPickEntry(const PickList& list);

// Add with the cursor on `line`: the entry goes in at index line - 1 and the later
// ones move down (the empty last line appends). False, and the list unchanged, when it
// is full, the value is empty or the line is not on the grid.
bool insertPickEntry(PickList& list, int line, char key, std::string_view value);

// Delete the selected lines a .. b (either order). Only lines holding an entry go; the
// empty last line in a selection is no entry. Gives the line the cursor goes to: the
// first line of the selection.
int deletePickEntries(PickList& list, int a, int b);

}  // namespace kestrova
