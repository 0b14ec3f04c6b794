#!/usr/bin/env python3
"""Writes the template fixtures: CP932 text, CR LF line ends.

Records are spelled the way files met in use spell them: the number form " 1440 "
(a value read back as a number), bare text as the designer stores it, the text line
between double quotes with nothing escaped, and an unquoted text line in the default
template. Run from this folder; the files are committed, not generated at build time.
"""

FONT = "ＭＳ Ｐ明朝"
DEFAULT = ["0", FONT, "12", "0", "0", "0", "0", '""', "実線"]


def rec(kind="0", font=FONT, size="12", sx="0", sy="0", ex="0", ey="0", text='""',
        style="実線"):
    return [kind, font, size, sx, sy, ex, ey, text, style]


# Items 1 .. 24 of the 500-record file; the rest are default records, except 500.
ITEMS = [
    rec(sx=" 1440 ", sy=" 720 ", text='"森林所有者"'),                   # 1
    rec(kind=" 0 ", size=" 10.5 ", sx=" 2000 ", sy=" 1000 ", text='"SYS(35)"'),  # 2
    rec(sx="3000", sy="1500", text='"SYS(39)"'),                       # 3
    rec(text='"所在,地番"', sx=" 100 ", sy=" 200 "),                     # 4 comma
    rec(text='"ab"cd"', sx="10", sy="20"),                             # 5 quote inside
    rec(text='"a"b,c"', sx="30", sy="40", style="実線"),               # 6 quote, comma
    rec(kind="1", sx="-200 ", sy=" 300 ", ex=" 9000 ", ey=" 300 ", style="点線"),  # 7
    rec(kind=" 1 ", sx="0", sy="500", ex="9000", ey="500", style="鎖線"),         # 8
    rec(kind="1", sx="0", sy="600", ex="9000", ey="600", style="一点鎖線"),       # 9
    rec(kind="1", sx="0", sy="700", ex="9000", ey="700", style="二点鎖線"),       # 10
    rec(kind="2", sx=" 5000 ", sy=" 5000 ", ex=" 400 ", style="実線（塗）"),      # 11
    rec(kind="2", sx="5000", sy="6000", ex="-50 ", style="実線"),                # 12
    rec(kind="2", sx="6000", sy="6000", ex="300", style="点線"),                 # 13
    rec(kind="7", text='"種別７"', sx="100", sy="100"),                # 14 unknown kind
    rec(size="12pt", text='"単位付き"', sx="200", sy="200"),           # 15
    rec(size="", text='"大きさなし"', sx="300", sy="300"),             # 16 empty size
    rec(kind="1", sx="0", sy="800", ex="100", ey="800", style="波線"),  # 17 unknown style
    rec(text='"SYS(5)"'),                                              # 18
    rec(text='"SYS(123)"'),                                            # 19
    rec(text='"SYS(99)"'),                                             # 20
    rec(font="ＭＳ ゴシック", size=" 20 ", text='"①ｶﾀｶﾅ～－"', sx="1e3", sy=" .5 "),  # 21
    rec(text='""', sx="12abc", sy=""),                                 # 22 odd numbers
    rec(text='"   前後に空白   "'),                                      # 23 kept inside quotes
    rec(text="素の文字", style="二点鎖線"),                              # 24 unquoted text
]
LAST = rec(text='"最後の項目"', sx=" 9999 ", sy=" 9999 ")              # 500


def records(items, count):
    out = []
    for n in range(count):
        out.append(items[n] if n < len(items) else DEFAULT)
    return out


def write(name, count_line, recs):
    lines = [count_line] + [field for r in recs for field in r]
    data = "".join(line + "\r\n" for line in lines).encode("cp932")
    with open(name, "wb") as f:
        f.write(data)


full = records(ITEMS, 500)
full[499] = LAST
write("full_500.syk", " 500 ", full)

# The older layout: 100 records; saving it writes 500 with the count 500.
old = records(ITEMS, 100)
old[99] = rec(text='"百番目"', sx=" 100 ", sy=" 100 ")
write("old_100.syk", " 100 ", old)
write("old_100_saved.syk", " 500 ", old + [DEFAULT] * 400)

# Says 500 but holds only 499 records.
write("truncated_499.syk", " 500 ", full[:499])

# The default template the print window writes: text lines bare (empty).
write("default_template.syk", " 500 ", [DEFAULT[:7] + [""] + DEFAULT[8:]] * 500)
