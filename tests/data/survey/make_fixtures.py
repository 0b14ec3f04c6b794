#!/usr/bin/env python3
"""Writes the survey file fixtures: CP932 text with CR LF line ends.

Made by hand here, not by the program, so that the tests compare the program's
output with files of known layout. Run from any folder; files land next to this
script.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAM_FOLDER = "/home/user/kestrova/"


def value_list(values):
    """Value k at character 14*k (none of these values is long enough to spill)."""
    line = ""
    for k, v in enumerate(values):
        line = line.ljust(14 * k) + v
    return line


def write(name, lines, cut=None):
    data = "".join(line + "\r\n" for line in lines).encode("cp932")
    if cut is not None:
        data = data[:cut]
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def settings(forest=None, template=""):
    """The 51 slots of a new sheet, with the given forest data (slot -> text)."""
    forest = forest or {}
    slots = [
        "実線", "小丸", "2", "0", "1", "1", "ＭＳ Ｐゴシック", "標準", "8", "0",
        "1", "1", "10.00", "10.00", "tuika",
        template,
        " 1 ", " 0 ", "修正図", " 1000 ", " 1 ", " 0 ", " 0 ", " 1 ", " 0 ", " 0 ",
        " 1 ", " 0 ", " 0 ",
    ]
    slots += ['"%s"' % forest.get(slot, "") for slot in range(29, 41)]
    slots += [" 0 ", PROGRAM_FOLDER, PROGRAM_FOLDER, "0", "0", "", "", "", "", ""]
    assert len(slots) == 51
    return slots


# Row records as the values a file holds, already in the number form.
BLANK_ROWS = [
    [" 1 ", " 0 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 "],
    [" 1 ", " 1 ", " 2 ", " 0 ", " 0 ", " 0 ", " 1 ", " 2 ", " 999 "],
]

# A closed 100 m square, then the open line the grid keeps for the next leg.
SQUARE_ROWS = [
    [" 5 ", " 0 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 "],
    [" 5 ", " 1 ", " 2 ", " 0 ", " 0 ", " 100 ", " 1 ", " 2 ", " 999 "],
    [" 5 ", " 2 ", " 3 ", " 90 ", " 0 ", " 100 ", " 2 ", " 3 ", " 999 "],
    [" 5 ", " 3 ", " 4 ", " 180 ", " 0 ", " 100 ", " 3 ", " 4 ", " 999 "],
    [" 5 ", " 4 ", " 5 ", " 270 ", " 0 ", " 100 ", " 4 ", " 5 ", " 999 "],
    [" 5 ", " 5 ", " 6 ", " 0 ", " 0 ", " 0 ", " 5 ", " 6 ", " 999 "],
]
SQUARE_FOREST = {
    29: "山田 太郎",
    30: "2024/05/17",
    31: "森林整備事業",
    35: "森林所有者",
    37: "スギ",
    38: "45",
    40: "北側, 沢沿い",
}

# A triangle with a radial shot from station 1 as leg 4.
TRIANGLE_ROWS = [
    [" 5 ", " 0 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 "],
    [" 5 ", " 1 ", " 2 ", " 30 ", " 5.5 ", " 50.25 ", " 1 ", " 2 ", " 999 "],
    [" 5 ", " 2 ", " 3 ", " 150 ", "-.25 ", " 50.25 ", " 2 ", " 3 ", " 999 "],
    [" 5 ", " 3 ", " 4 ", " 270 ", " .5 ", " 50.25 ", " 1 ", " 4 ", " 999 "],
    [" 5 ", " 1 ", " 5 ", " 200.5 ", "-3 ", " 12.125 ", " 4 ", " 5 ", " 1 "],
    [" 5 ", " 5 ", " 6 ", " 0 ", " 0 ", " 0 ", " 5 ", " 6 ", " 999 "],
]
TRIANGLE_FOREST = {29: "佐藤", 35: "国有林", 39: "0.25ha"}


def sheet_lines(rows, slots):
    return [value_list(r) for r in rows] + slots


blank = sheet_lines(BLANK_ROWS, settings())
square = sheet_lines(SQUARE_ROWS, settings(SQUARE_FOREST))

write("blank.kes", blank)
write("square.kes", square)
write("square_commas.kes",
      [",".join(v.strip() for v in r) for r in SQUARE_ROWS] + settings(SQUARE_FOREST))
write("square_lines.kes",
      [v for r in SQUARE_ROWS for v in r] + settings(SQUARE_FOREST))
# Cut off after the rows and 20 settings slots.
write("truncated.kes", square[:26])
write("legs501.kes",
      [value_list([" 501 ", " 0 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 "])]
      + blank[1:])

names = [""] * 10
names[0] = "/home/user/surveys/square.kes"
names[3] = "/home/user/surveys/北区画,第2.kes"
counts = [" 1 "] * 10
counts[0] = " 5 "
counts[3] = " 5 "
kws = [value_list(counts)] + names
for i in range(10):
    if i == 0:
        kws += square
    elif i == 3:
        kws += sheet_lines(TRIANGLE_ROWS, settings(TRIANGLE_FOREST, template="基本様式"))
    else:
        kws += blank
write("sheets.kws", kws)
