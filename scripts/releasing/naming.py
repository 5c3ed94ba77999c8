"""The version a release is made of, read from the files that state it, and the name a snapshot
gets. Pure: the callers read the files and ask git."""

import re
import time

NONE = "(none)"


def project_version(cmake_lists):
    """The version that CMakeLists.txt's project() names, or "" where it names none."""
    found = re.search(r"^project\(torus VERSION (\S*) ", cmake_lists, re.M)
    return found.group(1) if found else ""


def changelog_top(changelog):
    """The version and distribution of doc/changelog's top entry, each "" where missing."""
    first = changelog.split("\n", 1)[0]
    version = re.match(r"torus \(([^)]*)\)", first)
    distribution = re.match(r"torus \([^)]*\) ([^;]*);", first)
    return (version.group(1) if version else "", distribution.group(1) if distribution else "")


def manual_page_version(page):
    """The version that the manual page's header (.TH) names, or "" where it names none."""
    found = re.search(r'^\.TH TORUS 6 \S* "torus ([^"]*)"', page, re.M)
    return found.group(1) if found else ""


def versions_refusal(cmake_version, changelog_version, page_version):
    """Why the three files may not make one release, naming the one that disagrees; None when
    they agree."""
    if changelog_version == cmake_version and page_version == cmake_version:
        return None
    shown = {
        name: value or NONE
        for name, value in (
            ("cmake", cmake_version),
            ("changelog", changelog_version),
            ("page", page_version),
        )
    }
    if changelog_version == page_version:
        return (
            f"CMakeLists.txt is for version {shown['cmake']}, "
            f"doc/changelog and doc/torus.6 for {page_version}"
        )
    if cmake_version == page_version:
        return (
            f"doc/changelog is for version {shown['changelog']}, "
            f"CMakeLists.txt and doc/torus.6 for {cmake_version}"
        )
    if cmake_version == changelog_version:
        return (
            f"doc/torus.6 is for version {shown['page']}, "
            f"CMakeLists.txt and doc/changelog for {cmake_version}"
        )
    return (
        f"versions differ: CMakeLists.txt {shown['cmake']}, doc/changelog {shown['changelog']}, "
        f"doc/torus.6 {shown['page']}"
    )


def not_released(version, distribution, commit, changelog_commit, tag_commit, tag_type):
    """Why COMMIT is not the release of VERSION, or None where it is: the release is the commit
    that wrote the changelog's top entry with a distribution, and that an annotated tag vV
    names where there is one (TAG_COMMIT "" where there is none)."""
    if distribution == "UNRELEASED":
        return f"{version} is not released yet: doc/changelog's top entry is UNRELEASED"
    if changelog_commit != commit:
        return (
            f"{commit[:7]} is not the commit that released {version}: that is "
            f"{changelog_commit[:7]}, which wrote doc/changelog's entry for it"
        )
    if tag_commit and tag_commit != commit:
        return f"the tag v{version} names {tag_commit[:7]}, not {commit[:7]}"
    if tag_commit and tag_type != "tag":
        return f"the tag v{version} is not an annotated tag"
    return None


def snapshot_version(version, distribution, epoch, commit):
    """A snapshot's version: V~gitDATE.COMMIT while V is UNRELEASED (before V in Debian's
    ordering), V+gitDATE.COMMIT after, DATE the commit's day in UTC."""
    day = time.strftime("%Y%m%d", time.gmtime(epoch))
    mark = "~" if distribution == "UNRELEASED" else "+"
    return f"{version}{mark}git{day}.{commit[:7]}"


def dated(epoch):
    """The commit's time as the release states it."""
    return time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(epoch))


def with_version(manual_page, version):
    """The manual page with its header naming VERSION."""
    first, newline, rest = manual_page.partition("\n")
    return re.sub(r'"torus [^"]*"', lambda _: f'"torus {version}"', first, count=1) + newline + rest
