"""Checks every relative link in the project's Markdown files: the file or directory it
names exists, and an anchor (#section) names a heading of that page, as GitHub makes
anchors of headings. Links to other sites are left alone. Usage: check_links.py source-dir"""

import os
import re
import subprocess
import sys

FENCE = re.compile(r"^(```|~~~)")
INLINE_CODE = re.compile(r"`[^`]*`")
LINK = re.compile(r"!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
DEFINITION = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
HTML_LINK = re.compile(r"<(?:a|img)\s[^>]*(?:href|src)=\"([^\"]+)\"")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def markdown_files(source):
    """The Markdown files under version control, or, outside a clone, every one in the tree
    but the build directories."""
    try:
        listed = subprocess.run(
            ["git", "-C", source, "ls-files", "-z", "*.md"], capture_output=True, check=False
        )
    except OSError:
        listed = None
    if listed is not None and listed.returncode == 0:
        return sorted(name for name in listed.stdout.decode().split("\0") if name)
    found = []
    for directory, subdirectories, files in os.walk(source):
        subdirectories[:] = [
            name for name in subdirectories if not name.startswith(".") and name != "build"
        ]
        found += [
            os.path.relpath(os.path.join(directory, name), source)
            for name in files
            if name.endswith(".md")
        ]
    return sorted(found)


def prose_lines(text):
    """The lines of a Markdown text outside fenced code blocks, inline code blanked out,
    each with its number."""
    fenced = False
    for number, line in enumerate(text.split("\n"), start=1):
        if FENCE.match(line.strip()):
            fenced = not fenced
            continue
        if not fenced:
            yield number, INLINE_CODE.sub("``", line)


def anchor(heading):
    """GitHub's anchor for a heading: its text as shown, lower case, without punctuation
    but hyphens and underscores, spaces made hyphens."""
    shown = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    shown = re.sub(r"[`*]", "", shown).lower()
    return re.sub(r"[^\w\- ]", "", shown).replace(" ", "-")


def anchors(path):
    """The anchors of a Markdown page's headings, repeated ones numbered as GitHub does."""
    with open(path, encoding="utf-8") as page:
        text = page.read()
    seen = {}
    names = set()
    for _, line in prose_lines(text):
        heading = HEADING.match(line)
        if heading:
            name = anchor(heading.group(1))
            names.add(name if name not in seen else f"{name}-{seen[name]}")
            seen[name] = seen.get(name, 0) + 1
    return names


def links(text):
    """Every link target of a Markdown text, with its line number."""
    for number, line in prose_lines(text):
        for pattern in (LINK, DEFINITION, HTML_LINK):
            for match in pattern.finditer(line):
                yield number, match.group(1)


def main(source):
    faults = []
    pages = markdown_files(source)
    checked = 0
    for page in pages:
        with open(os.path.join(source, page), encoding="utf-8") as file:
            text = file.read()
        for number, target in links(text):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.IGNORECASE):
                continue  # another site, or mail
            checked += 1
            path, _, section = target.partition("#")
            resolved = (
                os.path.normpath(os.path.join(source, os.path.dirname(page), path))
                if path
                else os.path.join(source, page)
            )
            if not os.path.exists(resolved):
                faults.append(f"{page}:{number}: {target}: no such file")
            elif section and (not resolved.endswith(".md") or section not in anchors(resolved)):
                faults.append(f"{page}:{number}: {target}: no heading #{section} there")
    for fault in faults:
        print(fault)
    print(f"{len(pages)} Markdown files, {checked} relative links, {len(faults)} broken")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
