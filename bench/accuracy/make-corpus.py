#!/usr/bin/env python3
"""Makes the evaluation text for the accuracy measurement: human-written
Traditional Chinese of Taiwan, from the zh_TW translations that Debian's
packages ship, split by package into a development part and a held-out
part.

The packages are fetched with apt-get download (nothing is installed) and
their message catalogs read with the standard library.  The text is never
committed: this script makes it at evaluation time, in --work.

A package whose zh_TW catalog looks machine-converted from its zh_CN one
is left out: for each message both translate, the zh_TW text is compared
with OpenCC's s2tw and s2t conversions of the zh_CN text; when more than
a third of them are equal to one of these, the package is left out.
Independent translators rarely agree with each other word for word; a
converter always does.

Which package goes to which part is fixed here, before any result is
seen: by the first hex digit of the SHA-1 of the package name (0-9: the
development part, a-f: held out).
"""

import argparse
import gettext
import glob
import hashlib
import io
import os
import re
import subprocess
import sys

PACKAGES = [
    "audacity-data", "bison", "brasero-common", "eog", "evince-common",
    "evolution-common", "file-roller", "filezilla-common", "gcc-12-locales",
    "gedit-common", "gettext", "gimp-data", "gnome-control-center-data",
    "gnome-shell-common", "gnome-software-common", "gnome-terminal-data",
    "gnucash-common", "gnumeric-common", "hexchat-common", "inkscape",
    "libgtk-3-common", "libreoffice-l10n-zh-tw", "mousepad", "nautilus-data",
    "network-manager-gnome", "pidgin-data", "rhythmbox-data",
    "shotwell-common", "synaptic", "tar", "thunar-data", "totem-common",
    "vlc-l10n", "wget", "xfce4-panel",
]
# The zh_CN catalogs of a package that keeps them in another one.
CN_PACKAGE = {"libreoffice-l10n-zh-tw": "libreoffice-l10n-zh-cn"}

MACHINE_SHARE = 1 / 3


def part_of(package):
    return "dev" if hashlib.sha1(package.encode()).hexdigest()[0] in "0123456789" else "held"


def han(ch):
    cp = ord(ch)
    return 0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF


def fetch(package, debs):
    found = glob.glob(os.path.join(debs, package + "_*.deb"))
    if not found:
        r = subprocess.run(["apt-get", "download", package], cwd=debs,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if r.returncode != 0:
            sys.exit("make-corpus: apt-get download %s failed (run apt-get update?): %s"
                     % (package, r.stderr.strip()))
        found = glob.glob(os.path.join(debs, package + "_*.deb"))
    return sorted(found)[-1]


def catalogs(deb, locale, tree):
    """Message id to translation, over every catalog of one locale in a .deb."""
    out = os.path.join(tree, os.path.basename(deb))
    if not os.path.isdir(out):
        subprocess.run(["dpkg-deb", "-x", deb, out], check=True)
    messages = {}
    pattern = re.compile(r"[/_-]%s[/_.]" % locale.replace("_", "[_-]"), re.I)
    for root, _, files in sorted(os.walk(out)):
        for name in sorted(files):
            path = os.path.join(root, name)
            if not name.endswith(".mo") or not pattern.search(path + "/"):
                continue
            with open(path, "rb") as f:
                try:
                    catalog = gettext.GNUTranslations(f)._catalog
                except (OSError, UnicodeDecodeError):
                    continue
            for key, value in catalog.items():
                if isinstance(key, tuple):
                    key = key[0]
                if key and isinstance(value, str) and value:
                    messages[(name, key)] = value
    return messages


def opencc(config, texts):
    joined = "\n".join(t.replace("\n", " ") for t in texts) + "\n"
    r = subprocess.run(["opencc", "-c", config], input=joined, capture_output=True,
                       text=True, check=True)
    return r.stdout.split("\n")[:len(texts)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--work", required=True, help="directory for packages and text")
    args = parser.parse_args()
    debs = os.path.join(args.work, "debs")
    tree = os.path.join(args.work, "tree")
    os.makedirs(debs, exist_ok=True)
    os.makedirs(tree, exist_ok=True)

    lines = {"dev": [], "held": []}
    seen = set()
    summary = []
    for package in PACKAGES:
        tw = catalogs(fetch(package, debs), "zh_TW", tree)
        cn = catalogs(fetch(CN_PACKAGE.get(package, package), debs), "zh_CN", tree)
        both = sorted(k for k in tw if k in cn and any(han(c) for c in tw[k]))
        share = 0.0
        if both:
            s2tw = opencc("s2tw.json", [cn[k] for k in both])
            s2t = opencc("s2t.json", [cn[k] for k in both])
            flat = [tw[k].replace("\n", " ") for k in both]
            same = sum(1 for a, b, c in zip(flat, s2tw, s2t) if a == b or a == c)
            share = same / len(both)
        part = part_of(package)
        kept = share <= MACHINE_SHARE and both
        count = 0
        if kept:
            for key in sorted(tw):
                for line in tw[key].split("\n"):
                    line = line.strip()
                    if sum(1 for c in line if han(c)) >= 2 and line not in seen:
                        seen.add(line)
                        lines[part].append(line)
                        count += sum(1 for c in line if han(c))
        summary.append("%-28s %-4s %5d messages in both, %5.1f%% as converted from zh_CN, %s"
                       % (package, part, len(both), 100 * share,
                          "%d Han characters" % count if kept else "left out"))
    out = os.path.join(args.work, "corpus")
    os.makedirs(out, exist_ok=True)
    for part, text in lines.items():
        with open(os.path.join(out, part + ".txt"), "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in text))
    with open(os.path.join(out, "sources.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(summary) + "\n")
    print("\n".join(summary))
    for part, text in lines.items():
        print("%s: %d lines, %d Han characters" % (
            part, len(text), sum(1 for line in text for c in line if han(c))))


if __name__ == "__main__":
    main()
