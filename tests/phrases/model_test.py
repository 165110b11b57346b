#!/usr/bin/env python3
"""The reference model of the default mode's decisions
(tools/gentables/wordmodel.py) with the shipped data: its choices where
phrases overlap, what --report names, and the decision that a GBK input
is already Traditional.

    model_test.py
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "gentables"))
import traditional  # noqa: E402
import wordmodel  # noqa: E402

# description, GB2312 text, Big5 text (in UTF-8 here).
CASES = [
    ("a word over the fragment phrase before it", "此系统", "此系統"),
    ("a word over the phrase it overlaps", "被复制", "被複製"),
    ("lexicon words around a phrase", "毫秒表示", "毫秒表示"),
    ("a lexicon word before a phrase", "接龙游戏", "接龍遊戲"),
    ("只 as only", "这只是", "這只是"),
    ("只 as a measure word", "一只猫", "一隻貓"),
    ("a phrase alone", "头发很长", "頭髮很長"),
    ("the character alone", "后", "後"),
]

failures = 0


def fail(message):
    global failures
    failures += 1
    print("FAILED: " + message)


model = wordmodel.Model("gb-big5")
for description, text, expected in CASES:
    got = model.convert(text.encode("gbk")).decode("cp950")
    if got != expected:
        fail("%s: %s gave %s, expected %s" % (description, text, got, expected))

# What --report names: the doubtful characters no phrase decided, by
# offset in the run.
for text, expected in [("后", [0]), ("以后", []), ("只面", [0, 1]), ("此系统", [])]:
    alone = []
    model.convert_run(text.encode("gbk"), alone=alone)
    if alone != expected:
        fail("report: %s names %s, expected %s" % (text, alone, expected))

# description, text, whether it is taken as Traditional.
scripts = traditional.scripts(set(model.to_char.values()))
for description, text, expected in [
    ("Simplified", "这是说明，显示发现的文件", False),
    ("Traditional", "這是說明，顯示發現的檔案", True),
    ("one traditional-only character", "美洲/伯利茲", False),
    ("no distinctive character", "游标与分布", False),
    ("Simplified quoting Traditional", "这是说明，显示发现的文件：「這個」", False),
]:
    got, _ = traditional.decide(text, *scripts)
    if got != expected:
        fail("traditional: %s: %s" % (description, got))

if failures:
    print("%d failed" % failures)
    sys.exit(1)
print("model: all passed")
