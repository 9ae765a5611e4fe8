#!/usr/bin/env python3
"""Writes the dialogue a player of a Ren'Py game meets, in the text form of a Varnolet
translation (tools/varnolet-tr/translation_source.h), with placeholder translations.

    extract_renpy_lines.py GAME_DIR [--route STEP ...] [--limit N] [--config FILE]

GAME_DIR holds the game's .rpy files. Each route step names a label whose say statements are
taken in script order, up to the next label; "label:1,2" takes only those of its say statements
(counted from 1), for a label whose branches a player sees one at a time. Every step makes a
category of chapter 1. Each line is stored as the game shows it: string escapes resolved, text
tags dropped, [name] filled in from the script's own "default name = ..." strings; a line with any
other interpolation is left out, since its text is only known while playing, and so is a line
said again within the same step. The translation is
"[CZ n] " and the line's first words, so a wrong match shows which line it took. --config FILE
adds the capture configuration blocks of FILE (written as they are).
"""

import argparse
import ast
import glob
import os
import re
import sys

# The Ren'Py tutorial's first quarter hour: the welcome, the player experience tour with its
# rollback branch, creating a project and writing dialogue.
DEFAULT_ROUTE = [
    "start", "tutorials:1", "tutorial_playing", "tutorial_rollback", "tutorial_rollback_done",
    "tutorials:2", "tutorial_create", "tutorials:2", "tutorial_dialogue",
]

STRING = r'"(?:[^"\\]|\\.)*"'
LABEL = re.compile(r"^(\s*)label\s+([\w.]+)\s*(\(.*\))?\s*:")
CHARACTER = re.compile(r"^\s*define\s+(\w+)\s*=\s*Character\(\s*(?:_\()?\s*(['\"])(.*?)\2")
DEFAULT_STRING = re.compile(r"^\s*default\s+(\w+)\s*=\s*(" + STRING + r")\s*$")
# who "what" [with transition], "who" "what", or "what" alone, not a menu choice ("...":).
SAY = re.compile(r"^\s*(?:(\w+|" + STRING + r")\s+)?(" + STRING + r")(?:\s+with\s+\w+)?\s*$")
# $ e(_("what"), interact=False): a line said through Python.
PYTHON_SAY = re.compile(r"^\s*\$\s*(\w+)\(\s*(?:_\()?\s*(" + STRING + r")")
TAG = re.compile(r"\{[^{}]*\}")
INTERPOLATION = re.compile(r"\[([^\[\]]*)\]")
TRANSLATION_WORDS = 6


def ren_py_string(literal):
    """The text of a Ren'Py string literal after the parser: whitespace runs collapsed, escapes
    resolved ("{", "[" and "%" stay doubled, as the parser leaves them)."""
    s = literal[1:-1]
    s = re.sub(r"\s+", " ", s)

    def dequote(m):
        c = m.group(1)
        if c in "{[%":
            return c + c
        if c == "n":
            return "\n"
        if c[0] == "u" and m.group(2):
            return chr(int(m.group(2), 16))
        return c

    return re.sub(r"\\(u([0-9a-fA-F]{1,4})|.)", dequote, s)


def shown_text(text, variables):
    """The line as the screen shows it, or None when it holds an interpolation we cannot fill."""
    missing = []

    def fill(m):
        name = m.group(1)
        if name in variables:
            return variables[name]
        missing.append(name)
        return ""

    # "[[" is a bracket, "[name]" a value.
    parts = text.split("[[")
    parts = [INTERPOLATION.sub(fill, part) for part in parts]
    if missing:
        return None
    text = "[".join(parts)
    # "{{" is a brace, "{tag}" formatting.
    text = "{".join(TAG.sub("", part) for part in text.split("{{"))
    text = text.replace("%%", "%")
    return " ".join(text.split())


def read_script(game_dir):
    lines_by_file = {}
    for path in sorted(glob.glob(os.path.join(game_dir, "**", "*.rpy"), recursive=True)):
        with open(path, encoding="utf-8-sig") as f:
            lines_by_file[path] = f.read().split("\n")
    labels, speakers, variables = {}, {}, {}
    for path, lines in lines_by_file.items():
        for number, line in enumerate(lines):
            m = LABEL.match(line)
            if m:
                labels[m.group(2)] = (path, number, len(m.group(1)))
            m = CHARACTER.match(line)
            if m:
                speakers[m.group(1)] = m.group(3)
            m = DEFAULT_STRING.match(line)
            if m:
                variables[m.group(1)] = ast.literal_eval(m.group(2))
    return lines_by_file, labels, speakers, variables


def says_of_label(name, lines_by_file, labels, speakers):
    """(speaker, Ren'Py text) of each say statement of the label, in script order."""
    if name not in labels:
        sys.exit("extract_renpy_lines.py: no label " + name)
    path, start, indent = labels[name]
    says = []
    for line in lines_by_file[path][start + 1:]:
        m = LABEL.match(line)
        if m and len(m.group(1)) <= indent:
            break
        if line.lstrip().startswith("#"):
            continue
        m = SAY.match(line) or PYTHON_SAY.match(line)
        if not m:
            continue
        who, what = m.group(1), m.group(2)
        if who is None:
            speaker = ""
        elif who.startswith('"'):
            speaker = ren_py_string(who)
        elif who in speakers:
            speaker = speakers[who]
        else:
            continue  # not a character: another statement that ends in a string
        says.append((speaker, ren_py_string(what)))
    return says


def escape(value):
    value = value.replace("\\", "\\\\").replace("|", "\\|")
    if value.startswith("#") or value.startswith("["):
        value = "\\" + value
    return value


def placeholder(number, line):
    words = line.split()
    head = " ".join(words[:TRANSLATION_WORDS])
    return "[CZ %d] %s%s" % (number, head, "..." if len(words) > TRANSLATION_WORDS else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("game_dir")
    parser.add_argument("--route", nargs="+", default=DEFAULT_ROUTE)
    parser.add_argument("--limit", type=int, default=100)
    parser.add_argument("--config", help="file with [config NAME] blocks to include")
    args = parser.parse_args()

    lines_by_file, labels, speakers, variables = read_script(args.game_dir)
    categories, seen_names, count = [], {}, 0
    for step in args.route:
        name, _, picks = step.partition(":")
        says = says_of_label(name, lines_by_file, labels, speakers)
        if picks:
            says = [says[int(p) - 1] for p in picks.split(",")]
        seen_names[name] = seen_names.get(name, 0) + 1
        title = name if seen_names[name] == 1 else "%s %d" % (name, seen_names[name])
        lines = []
        for speaker, what in says:
            if count >= args.limit:
                break
            text = shown_text(what, variables)
            # The lookup tells a category's lines apart by their text only: a line said again
            # in the same scene is the same line.
            if text is None or any(text == line[1] for line in lines):
                continue
            count += 1
            lines.append((speaker, text, placeholder(count, text)))
        if lines:
            categories.append((title, lines))
        if count >= args.limit:
            break

    out = sys.stdout
    out.write("# The Ren'Py tutorial's dialogue in the order a player meets it, with placeholder\n"
              "# translations; written by tests/e2e/renpy/extract_renpy_lines.py.\n\n")
    out.write("title = Ren'Py tutorial (placeholders)\nauthor = Varnolet bench\nversion = 1\n"
              "language = cs\n")
    if args.config:
        with open(args.config, encoding="utf-8") as f:
            out.write("\n" + f.read().strip() + "\n")
    names = sorted({speaker for _, lines in categories for speaker, _, _ in lines if speaker})
    out.write("\n[characters]\n" + "".join(escape(n) + "\n" for n in names))
    out.write("\n[chapter 1]\n")
    for title, lines in categories:
        out.write("\n[category %s]\n" % title)
        for speaker, text, translation in lines:
            out.write("%s | %s | %s\n" % (escape(speaker), escape(text), escape(translation)))


if __name__ == "__main__":
    main()
